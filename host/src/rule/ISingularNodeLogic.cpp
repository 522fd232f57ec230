#include <zavrel/rule/ISingularNodeLogic.hpp>

#include <atomic>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <zavrel/diag/Diagnostics.hpp>
#include <zavrel/rule/Factory.hpp>
#include <zavrel/rule/NodeExecution.hpp>
#include <zavrel/rule/ObjectScope.hpp>
#include <zavrel/rule/RunInputs.hpp>
#include <zavrel/rule/Templates.hpp>
#include <zavrel/system/Parallel.hpp>

namespace Zavrel::Rule {
namespace {

CompositeObjectProxy* AsList(ObjectProxy* object) noexcept {
    if (object == nullptr || !object->IsKindOf(CompositeObjectProxy::ThisClassId)) return nullptr;
    return static_cast<CompositeObjectProxy*>(object);
}

using SpreadInput = RunInputs::Spread;

// The single ports (String, Integer, Object) that received a list: the node runs once per
// element of these.
std::vector<SpreadInput> SpreadInputs(const NodeTemplate& node, const ObjectProxyMap& inputs) {
    std::vector<SpreadInput> spread;
    for (const auto& [port, object] : inputs) {
        const PortTemplate* declared = node.FindPort(port);
        CompositeObjectProxy* list = AsList(object);
        if (declared != nullptr && !declared->IsList() && list != nullptr) {
            spread.push_back(SpreadInput{&port, list});
        }
    }
    return spread;
}

// The first two spread inputs whose lengths differ, if any.
std::pair<const SpreadInput*, const SpreadInput*> FirstMismatch(
    const std::vector<SpreadInput>& spread) {
    for (const SpreadInput& other : spread) {
        if (other.list->Count() != spread.front().list->Count()) return {&spread.front(), &other};
    }
    return {nullptr, nullptr};
}

std::string Length(const SpreadInput& input) {
    const std::size_t n = input.list->Count();
    // Built by appending: g++ 12 at -O3 misreads "literal" + std::string as overlapping copies.
    std::string text = "'";
    text.append(input.port->view());
    text.append("' (");
    text.append(std::to_string(n));
    text.append(n == 1 ? " object)" : " objects)");
    return text;
}

Identifier SingleTypeOf(std::string_view names) {
    if (names.empty() || names.find('|') != std::string_view::npos) return Identifier();
    const ObjectTypeTemplate* type = Templates::FindObjectType(names);
    return type != nullptr ? type->identifier : Identifier();
}

// The element type of the list gathering a port's objects: theirs when they agree, else what
// the port declares.
Identifier GatheredType(const PortTemplate& port, const std::vector<ObjectProxy*>& objects) {
    if (!objects.empty()) {
        const Identifier first = objects.front()->GetIdentifier();
        for (const ObjectProxy* object : objects) {
            if (!(object->GetIdentifier() == first)) return Identifier();
        }
        return first;
    }
    switch (port.kind) {
        case PortKind::String:
        case PortKind::StringList:
            return StringObjectProxyTemplate::GetIdentifier();
        case PortKind::Integer:
        case PortKind::IntegerList:
            return IntegerObjectProxyTemplate::GetIdentifier();
        case PortKind::Object:
        case PortKind::ObjectList:
            return SingleTypeOf(port.element_types);
        case PortKind::MixedList:
            break;
    }
    return Identifier();
}

ObjectProxyMap GatherOutputs(const NodeExecution& execution) {
    ObjectProxyMap gathered;
    for (const PortTemplate& port : execution.GetTemplate().ports) {
        if (port.direction != PortDirection::Output) continue;
        std::vector<ObjectProxy*> objects;
        for (const NodeExecution::Run& run : execution.GetRuns()) {
            auto it = run.outputs.find(port.name);
            if (it != run.outputs.end() && it->second != nullptr) objects.push_back(it->second);
        }
        CompositeObjectProxy* list = Factory::CreateCompositeObjectProxy(
            execution.GetHelper(), GatheredType(port, objects));
        list->Set(objects);
        gathered.emplace(port.name, list);
    }
    return gathered;
}

// One run of those that go side by side: its data, made and unmade on the caller's thread,
// and what the run gave and said, handed on in run order once all are done.
struct SideRun {
    std::unique_ptr<NodeSingularExecutionData> data;
    NodeExecutionHelper* helper = nullptr;  // the run's own; the execution's scope reclaims it
    Diagnostics::HeldLog log;
    bool result = false;
    std::exception_ptr raised;
};

void RunSideBySide(ISingularNodeLogic& logic, NodeExecution& execution, const RunInputs& runs) {
    const std::size_t count = runs.Count();
    const ObjectScope temporaries;  // the runs' helpers, and what the runs' data held last
    std::vector<SideRun> side(count);
    for (std::size_t i = 0; i < count; ++i) {
        side[i].helper = new NodeExecutionHelper();
        side[i].data = std::make_unique<NodeSingularExecutionData>(runs.Inputs(i), side[i].helper);
    }
    // One after the other, a run that raises ends the execution: the runs after it would not
    // have begun, so those not begun yet are left out.
    std::atomic<std::size_t> first_raised{count};
    System::Parallel::For(count, 1, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            if (i > first_raised.load(std::memory_order_relaxed)) continue;
            SideRun& run = side[i];
            const Diagnostics::LogHolding holding(run.log);
            try {
                run.result = logic.CalculateNodeOutputs(*run.data);
            } catch (...) {
                run.raised = std::current_exception();
                std::size_t seen = first_raised.load(std::memory_order_relaxed);
                while (i < seen && !first_raised.compare_exchange_weak(seen, i)) {
                }
            }
        }
    });
    for (std::size_t i = 0; i < count && i <= first_raised.load(); ++i) {
        SideRun& run = side[i];
        run.log.PassOn();
        execution.GetHelper()->AppendMessagesOf(*run.helper);
        if (run.raised) std::rethrow_exception(run.raised);
        NodeExecution::Run done;
        done.result = run.result;
        done.output_added = run.data->OutputAdded();
        done.outputs = run.data->GetOutputs();
        execution.AddRun(std::move(done));
    }
}

}  // namespace

ISingularNodeLogic::ISingularNodeLogic() = default;
ISingularNodeLogic::~ISingularNodeLogic() = default;

bool ISingularNodeLogic::Execute(NodeExecution& execution) {
    if (!ValidateInput(execution)) return false;
    return ProcessExecution(execution);
}

bool ISingularNodeLogic::ValidateListInput(NodeExecution& execution) {
    const std::vector<SpreadInput> spread =
        SpreadInputs(execution.GetTemplate(), execution.GetInputs());
    return spread.empty() || FirstMismatch(spread).first == nullptr;
}

bool ISingularNodeLogic::OnInputCountMismatch(NodeExecution& execution) {
    const std::vector<SpreadInput> spread =
        SpreadInputs(execution.GetTemplate(), execution.GetInputs());
    if (!spread.empty()) {
        if (auto [a, b] = FirstMismatch(spread); a != nullptr) {
            execution.SetFailure("the lists on the ports " + Length(*a) + " and " + Length(*b) +
                                 " differ in length");
        }
    }
    if (execution.GetFailure().empty()) execution.SetFailure("the input lists differ in length");
    return false;
}

bool ISingularNodeLogic::CanProcessRawData() const { return false; }

bool ISingularNodeLogic::RunsGoSideBySide(const RunInputs& /*runs*/) const { return false; }

ObjectProxy* ISingularNodeLogic::GetDefaultInputInternal(const UString& port,
                                                         NodeExecution& execution) {
    return GetDefaultInput(port, execution);
}

// Null objects reach the computation by default: the readers of each type decide what a null
// object means (lists skip them), so the host does not second-guess them.
bool ISingularNodeLogic::CanProcessNullInput() const { return true; }

bool ISingularNodeLogic::ValidateInput(NodeExecution& execution) {
    if (!CanProcessNullInput()) {
        for (const auto& [port, object] : execution.GetInputs()) {
            if (object != nullptr && object->IsNull()) return ProcessNullInput(execution);
        }
    }
    if (!ValidateListInput(execution)) return OnInputCountMismatch(execution);
    return true;
}

bool ISingularNodeLogic::ProcessExecution(NodeExecution& execution) {
    const NodeTemplate& node = execution.GetTemplate();
    ObjectProxyMap inputs = execution.GetInputs();
    for (const PortTemplate& port : node.ports) {
        if (port.direction != PortDirection::Input) continue;
        auto it = inputs.find(port.name);
        if (it == inputs.end()) {
            if (!CanUseOptionalValue(port.name)) continue;
            if (ObjectProxy* value = GetDefaultInputInternal(port.name, execution)) {
                inputs.emplace(port.name, value);
            }
        } else if (port.IsList() && AsList(it->second) == nullptr) {
            // One object on a list port is a list of one.
            CompositeObjectProxy* list = Factory::CreateCompositeObjectProxy(
                execution.GetHelper(), it->second->GetIdentifier());
            list->Append(it->second);
            it->second = list;
        }
    }

    auto run_once = [&](ObjectProxyMap run_inputs) {
        ObjectScope temporaries;  // what one run made and did not hand out goes here
        NodeSingularExecutionData data(std::move(run_inputs), execution.GetHelper());
        NodeExecution::Run run;
        run.result = CalculateNodeOutputs(data);
        run.output_added = data.OutputAdded();
        run.outputs = data.GetOutputs();
        execution.AddRun(std::move(run));
    };

    std::vector<SpreadInput> spread = SpreadInputs(node, inputs);
    if (spread.empty()) {
        run_once(inputs);
        execution.SetOutputs(execution.GetRuns().back().outputs);
    } else {
        const RunInputs runs(inputs, std::move(spread));
        if (runs.Count() >= 2 && System::Parallel::Threads() > 1 && RunsGoSideBySide(runs)) {
            RunSideBySide(*this, execution, runs);
        } else {
            for (std::size_t i = 0; i < runs.Count(); ++i) run_once(runs.Inputs(i));
        }
        execution.SetOutputs(GatherOutputs(execution));
    }
    bool all = true;
    for (const NodeExecution::Run& run : execution.GetRuns()) all = all && run.result;
    return all;
}

bool ISingularNodeLogic::ProcessNullInput(NodeExecution& execution) {
    for (const auto& [port, object] : execution.GetInputs()) {
        if (object != nullptr && object->IsNull()) {
            execution.SetFailure("the object on the port '" + port.str() + "' stands for nothing");
            return false;
        }
    }
    return true;
}

}  // namespace Zavrel::Rule
