/*
 * Gives each node status a fixed word that is not translated; a value outside the enum gives an
 * empty string.
 */
#include "run/NodeReport.hpp"

namespace Zavrel::Runner {

const char* StatusWord(NodeStatus status) {
    switch (status) {
        case NodeStatus::Succeeded:
            return "succeeded";
        case NodeStatus::Failed:
            return "failed";
        case NodeStatus::NotRun:
            return "not-run";
    }
    return "";
}

}  // namespace Zavrel::Runner
