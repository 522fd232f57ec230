/*
 * Builds the message for a bad list index, such as "index 3 is outside a list of 1 element".
 */
#include <string>

#include <zavrel/om/Object.hpp>

namespace Zavrel::OM {

void VariableObject::ThrowIndexOutOfRange(long long index, long long size) {
    throw IndexOutOfRange("index " + std::to_string(index) + " is outside a list of " +
                          std::to_string(size) + (size == 1 ? " element" : " elements"));
}

}  // namespace Zavrel::OM
