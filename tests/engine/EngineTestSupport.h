#pragma once
// Small doubles for the engine's two seams and its allocator.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/ArrayAllocator.h"
#include "engine/MessageSink.h"
#include "engine/RunProtocol.h"

struct RecordedMessage {
  std::string text;
  std::string caption;
  MessageIcon icon;
};

class RecordingSink final : public MessageSink {
 public:
  void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) override {
    messages.push_back({text, caption, icon});
  }
  std::vector<RecordedMessage> messages;
};

class RecordingReceiver final : public RunReceiver {
 public:
  void Post(unsigned message, std::intptr_t wParam, std::intptr_t lParam) override {
    posts.push_back({message, wParam});
    (void)lParam;
  }
  int ProgressCount() const {
    int n = 0;
    for (const auto& p : posts) n += p.first == WM_RUN_PROGRESS ? 1 : 0;
    return n;
  }
  // The outcome code of the one WM_RUN_FINISHED, which must be the last post.
  std::intptr_t Outcome() const {
    if (posts.empty() || posts.back().first != WM_RUN_FINISHED) return -1;
    return posts.back().second;
  }
  std::vector<std::pair<unsigned, std::intptr_t>> posts;
};

// Counts allocations, keeps the live blocks, can refuse the k-th allocation
// (1-based; 0 refuses none), and notes any release of a block it does not
// hold (a double release or a foreign pointer).
class CountingAllocator final : public ArrayAllocator {
 public:
  ~CountingAllocator() override {
    for (void* block : live) std::free(block);
  }
  void* Allocate(std::size_t bytes) noexcept override {
    ++allocations;
    if (failAt != 0 && allocations == failAt) return nullptr;
    void* block = std::malloc(bytes);
    if (block != nullptr) live.insert(block);
    return block;
  }
  void Release(void* block) noexcept override {
    if (live.erase(block) == 0) {
      ++badReleases;
      return;
    }
    ++releases;
    std::free(block);
  }
  int allocations = 0;
  int releases = 0;
  int badReleases = 0;
  int failAt = 0;
  std::set<void*> live;
};
