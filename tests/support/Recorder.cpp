/*
 * Clones a recorder onto the same journal, so both write into one sequence.
 */
#include "support/Recorder.h"

namespace tessfall::testsupport {

std::unique_ptr<Component> Recorder::CloneForCopy() const {
    auto copy = std::make_unique<Recorder>(*this);
    copy->name_ += "'";
    return copy;
}

}  // namespace tessfall::testsupport
