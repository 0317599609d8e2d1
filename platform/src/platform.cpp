// The platform layer's services are added beside this file.
namespace platform {}
