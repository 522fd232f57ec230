/*
 * Stores each output's JSON value in its summary while the object is at hand, with the row limit
 * and source names fixed at construction.
 */
#include "report/ScriptValues.hpp"

#include "report/ScriptValue.hpp"

namespace Zavrel::Runner {

void ScriptValues::OutputSummarized(const NodeStep& /*step*/, const Rule::ObjectProxy& object,
                                    OutputSummary& summary) {
    summary.value = ScriptValue(&object, m_max_rows, &m_sources);
}

}  // namespace Zavrel::Runner
