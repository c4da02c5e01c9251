#pragma once

// A component that writes "<name>.<event>" into a shared journal for every engine call it
// receives (start, update, pointer callbacks), so a test can compare the order of calls.

#include "platform/Component.h"

#include <memory>
#include <string>
#include <vector>

namespace tessfall::testsupport {

class Recorder : public Component {
  public:
    Recorder(std::vector<std::string>& journal, std::string name)
        : journal_(&journal), name_(std::move(name)) {}

    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void OnPointerPressed() override { Note("Pressed"); }
    void OnPointerReleased() override { Note("Released"); }
    void OnPointerReleasedOver() override { Note("ReleasedOver"); }
    void OnPointerEntered() override { Note("Entered"); }
    void OnPointerLeft() override { Note("Left"); }

    // The copy of a cloned object journals under the name with a prime: "<name>'".
    std::unique_ptr<Component> CloneForCopy() const override;

  private:
    void Note(const char* event) { journal_->push_back(name_ + "." + event); }
    std::vector<std::string>* journal_;
    std::string name_;
};

}  // namespace tessfall::testsupport
