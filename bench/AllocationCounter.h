#pragma once

namespace tessfall::bench {

// Calls of the global operator new (and new[]) since the program started. Linking the bench
// helper library replaces the global allocation functions with counting ones.
long long AllocationCount();

// The calls among them made on this thread while an AllocationTag was alive: a benchmark tags
// one part of the work (the rules' steps inside a frame) to report its allocations apart.
long long TaggedAllocationCount();

class AllocationTag {
  public:
    AllocationTag();
    ~AllocationTag();
    AllocationTag(const AllocationTag&) = delete;
    AllocationTag& operator=(const AllocationTag&) = delete;

  private:
    bool outer_;
};

}  // namespace tessfall::bench
