/*
 * Gives back a propagator's arrays on destruction and decides, showing at most one message,
 * whether it may run.
 */
#include "engine/PropagatorArrays.h"

#include "engine/MessageSink.h"
#include "engine/RunProtocol.h"

PropagatorArrays::~PropagatorArrays() {
  for (int i = 0; i < m_held; ++i) engine_detail::ReleaseBytes(m_allocator, m_blocks[i]);
}

bool ReadyToPropagate(bool allocated, unsigned count, MessageSink* messages) {
  MessageSink& sink = messages != nullptr ? *messages : DefaultMessageSink();
  if (!allocated) {
    sink.ShowMessage(kPropagatorAllocationFailedText, kPropagatorFailureCaption, MessageIcon::error);
    return false;
  }
  // 8 & 7 is 0 but 12 & 11 is 8; zero would pass the bit test, hence its own check.
  if (count == 0 || (count & (count - 1)) != 0) {
    sink.ShowMessage(kPropagatorNotPowerOfTwoText, kPropagatorFailureCaption, MessageIcon::error);
    return false;
  }
  return true;
}
