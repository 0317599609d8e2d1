// A program that does nothing, linked like zorbel: what starting any process with zorbel's libraries
// costs (exec, the dynamic loader, the C and C++ run-times), which the start-up figure leaves out.
int main() { return 0; }
