#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"

namespace test {

// An ordered record of callbacks, shared by the objects of one test.
using Journal = std::vector<std::string>;

// Writes every game callback it receives into a journal as "<label>:<callback>".
// Made with the journal (AddComponent<JournalProbe>(&journal, "a")) so it records its own Awake.
class JournalProbe : public engine::Behaviour {
    ZORBEL_COMPONENT(JournalProbe)
public:
    JournalProbe() = default;
    JournalProbe(Journal* j, std::string l) : journal(j), label(std::move(l)) {}
    JournalProbe(const JournalProbe& o) : Behaviour(o), journal(o.journal), label(o.label) {}

    Journal* journal = nullptr;
    std::string label = "p";

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Note("Quit"); }

    void Note(const std::string& what) {
        if (journal) journal->push_back(label + ":" + what);
    }
};

// The entries of `journal` from `from` on.
inline Journal Since(const Journal& journal, std::size_t from) {
    return Journal(journal.begin() + static_cast<std::ptrdiff_t>(std::min(from, journal.size())), journal.end());
}

}  // namespace test
