/*
 * Gives the note families a view of one run of a node and gathers what they say about all its
 * runs. NodeRun settles the inputs of its run once, in the constructor, and the readers then look
 * ports up in that map. NoteList merges equal notes as they are said and keeps postponed work
 * until Finish, which runs it and turns everything into the final notes. SetRun has to come before
 * Say or Later, since both record the current run.
 */
#include "notes/NodeRun.hpp"

#include <exception>
#include <zavrel/rule/CompositeObjectProxy.hpp>

#include "report/ObjectDescription.hpp"
#include "text/RunnerText.hpp"

namespace Zavrel::Runner {

using Rule::ObjectProxy;

// The index must be below the number of runs, as Result uses it directly. The inputs are held in a
// map of this object's own, so replacing lists by elements leaves the execution as it was.
NodeRun::NodeRun(const Rule::NodeExecution& execution, std::size_t index, TableOrigins& origins)
    : m_execution(execution), m_index(index), m_origins(origins), m_inputs(execution.GetInputs()) {
    // The engine runs a node once per element of the lists on its single-value ports.
    if (execution.GetRuns().size() < 2) return;
    for (auto& [port, object] : m_inputs) {
        const Rule::PortTemplate* declared = Kind().FindPort(port);
        const Rule::CompositeObjectProxy* list = AsList(object);
        // A port declared as a list keeps its whole list in every run; only lists on single-value
        // ports are split.
        if (declared == nullptr || declared->IsList() || list == nullptr) continue;
        // With a list of 3, run 1 (counted from 0) sees the second element. A run past the end of
        // a shorter list gets null, which Input reports just like an absent port.
        object = index < list->Count() ? list->At(index) : nullptr;
    }
}

bool NodeRun::IsKind(const Rule::Identifier& kind) const noexcept {
    return Kind().identifier == kind;
}

ObjectProxy* NodeRun::Input(const UString& port) const {
    const auto found = m_inputs.find(port);
    return found == m_inputs.end() ? nullptr : found->second;
}

ObjectProxy* NodeRun::Output(const UString& port) const {
    const auto found = Result().outputs.find(port);
    return found == Result().outputs.end() ? nullptr : found->second;
}

std::optional<std::string> NodeRun::String(const UString& port) const {
    const ObjectProxy* object = Input(port);
    // Nothing is converted: an integer on the port gives no text, just as a text gives no integer
    // below.
    if (object == nullptr || object->GetValueKind() != ObjectProxy::ValueKind::String) {
        return std::nullopt;
    }
    return object->GetHostString().str();
}

std::optional<int> NodeRun::Integer(const UString& port) const {
    const ObjectProxy* object = Input(port);
    if (object == nullptr || object->GetValueKind() != ObjectProxy::ValueKind::Integer) {
        return std::nullopt;
    }
    return object->GetHostInteger();
}

std::vector<std::string> NodeRun::Strings(const UString& port) const {
    std::vector<std::string> texts;
    for (const ObjectProxy* object : Objects(port)) {
        // Elements that are not texts are dropped, so a place in the result need not be the place
        // in the input list.
        if (object->GetValueKind() == ObjectProxy::ValueKind::String) {
            texts.push_back(object->GetHostString().str());
        }
    }
    return texts;
}

std::vector<ObjectProxy*> NodeRun::Objects(const UString& port) const {
    std::vector<ObjectProxy*> objects;
    ObjectProxy* object = Input(port);
    if (object == nullptr) return objects;
    if (const Rule::CompositeObjectProxy* list = AsList(object)) {
        for (ObjectProxy* element : list->Elements()) {
            if (element != nullptr && !element->IsNull()) objects.push_back(element);
        }
    } else if (!object->IsNull()) {
        objects.push_back(object);
    }
    return objects;
}

void NoteList::Say(const char* key, const char* english, std::initializer_list<std::string> args) {
    std::string text = Runner::Text(key, english, args);
    for (std::size_t i = 0; i < m_notes.size(); ++i) {
        Said& said = m_notes[i];
        if (said.key == key && said.text == text) {
            // A run that says the same note again straight away is counted once. When another run
            // says it, its number joins the existing note.
            if (said.runs.back() != m_run) said.runs.push_back(m_run);
            // The merged note becomes the last one, so that a following Place or LastText refers
            // to it and not to the end of the list.
            m_last = i;
            return;
        }
    }
    m_last = m_notes.size();
    m_notes.push_back(Said{key, std::move(text), {m_run}, {}, 0});
}

}  // namespace Zavrel::Runner

namespace Zavrel::Runner {

// Must follow the Say it belongs to. It replaces any rows the note had, also when that note was
// merged with an earlier run's.
void NoteList::Place(std::vector<RowPosition> rows, std::uint64_t count) {
    if (m_notes.empty()) return;
    m_notes[m_last].rows = std::move(rows);
    m_notes[m_last].row_count = count;
}

std::string NoteList::LastText() const { return m_notes.empty() ? "" : m_notes[m_last].text; }

void NoteList::Later(std::function<void(NoteList&)> make) {
    m_later.emplace_back(m_run, std::move(make));
}

std::vector<Note> NoteList::Finish() {
    std::vector<std::pair<std::size_t, std::function<void(NoteList&)>>> later;
    // Emptying the member first lets a postponed function call Later without disturbing this loop;
    // what it adds stays queued and is not run by this call.
    later.swap(m_later);
    for (auto& [run, make] : later) {
        // Brings back the run that postponed the work, so its notes are counted under the right
        // number.
        SetRun(run);
        try {
            make(*this);
        } catch (const std::exception& e) {
            Say("plovdex-run::NoteFailed", "the runner could not look over this node's results: %1",
                {e.what()});
        }
    }
    constexpr std::size_t kRunsShown = 5;
    std::vector<Note> notes;
    for (Said& said : m_notes) {
        // A node that ran once needs no run numbers in its notes.
        if (m_runs <= 1) {
            notes.push_back(
                Note{said.key, std::move(said.text), std::move(said.rows), said.row_count});
            continue;
        }
        std::string runs;
        // Stored runs count from 0 but are shown from 1. Seven runs, 0 to 6, out of 9 give "runs
        // 1, 2, 3, 4, 5 and 2 more of 9: ...".
        for (std::size_t i = 0; i < said.runs.size() && i < kRunsShown; ++i) {
            runs += (i == 0 ? "" : ", ") + std::to_string(said.runs[i] + 1);
        }
        if (said.runs.size() > kRunsShown) {
            runs += Runner::Text("plovdex-run::AndMoreRuns", " and %1 more",
                                 {std::to_string(said.runs.size() - kRunsShown)});
        }
        const std::string text = said.runs.size() == 1
                                     ? Runner::Text("plovdex-run::NoteInRun", "run %1 of %2: %3",
                                                    {runs, std::to_string(m_runs), said.text})
                                     : Runner::Text("plovdex-run::NoteInRuns", "runs %1 of %2: %3",
                                                    {runs, std::to_string(m_runs), said.text});
        notes.push_back(Note{said.key, text, std::move(said.rows), said.row_count});
    }
    m_notes.clear();
    m_last = 0;
    return notes;
}

}  // namespace Zavrel::Runner
