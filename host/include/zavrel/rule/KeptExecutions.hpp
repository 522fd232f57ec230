#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <zavrel/HostApi.hpp>
#include <zavrel/rule/NodeExecution.hpp>

namespace Zavrel::Rule {

/// Executions the engine keeps from one run of a graph to the next, each under the name of its
/// node and the key of what it was computed from. A node whose key is unchanged takes its kept
/// execution back, with the very objects it made; an execution goes, and with it what it holds
/// by the usual rules of retaining, when another replaces it, when it is forgotten, or with the
/// store.
class ZAVREL_HOST_API KeptExecutions {
public:
    KeptExecutions() = default;
    ~KeptExecutions();
    KeptExecutions(const KeptExecutions&) = delete;
    KeptExecutions& operator=(const KeptExecutions&) = delete;

    /// The execution kept for `name`, when it was kept under `key`; else null.
    NodeExecution* Find(const std::string& name, const std::string& key) const;
    /// Keeps `execution` for `name` under `key`, in place of the one kept before, and returns it.
    NodeExecution* Keep(const std::string& name, std::string key,
                        std::unique_ptr<NodeExecution> execution);
    void Forget(const std::string& name);
    /// Forgets every execution whose name `wanted` refuses.
    void KeepOnly(const std::function<bool(const std::string&)>& wanted);
    void Clear();
    std::size_t Size() const noexcept { return m_kept.size(); }

private:
    struct Entry {
        std::string key;
        std::unique_ptr<NodeExecution> execution;
    };
    std::unordered_map<std::string, Entry> m_kept;
};

}  // namespace Zavrel::Rule
