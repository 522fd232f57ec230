/*
 * Pairs the template identifiers of the format-text and join-texts kinds with logics allocated
 * afresh, so each call yields a separate set of objects.
 */
#include "HostNodeLogics.hpp"

#include <zavrel/rule/Templates.hpp>

#include "textnodes/FormatTextNodeLogic.hpp"
#include "textnodes/JoinTextsNodeLogic.hpp"

namespace Zavrel::Rule {

std::vector<std::pair<Identifier, INodeLogic*>> MakeHostNodeLogics() {
    return {
        {FormatTextNodeTemplate::GetIdentifier(), new TextNodes::FormatTextNodeLogic()},
        {JoinTextsNodeTemplate::GetIdentifier(), new TextNodes::JoinTextsNodeLogic()},
    };
}

}  // namespace Zavrel::Rule
