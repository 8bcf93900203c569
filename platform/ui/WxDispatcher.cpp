#include "platform/ui/WxDispatcher.h"

#include <atomic>

#include <wx/app.h>

namespace {
std::atomic<WxDispatcher*> g_instance{nullptr};
}

WxDispatcher::WxDispatcher() : m_owner(std::this_thread::get_id()) {
  WxDispatcher* none = nullptr;
  g_instance.compare_exchange_strong(none, this);
}

WxDispatcher::~WxDispatcher() {
  WxDispatcher* self = this;
  g_instance.compare_exchange_strong(self, nullptr);
}

WxDispatcher* WxDispatcher::Instance() { return g_instance.load(); }

bool WxDispatcher::IsOwnerThread() const { return std::this_thread::get_id() == m_owner; }

void WxDispatcher::Call(const std::function<void()>& fn) {
  if (IsOwnerThread()) {
    fn();
    return;
  }
  Job job{fn};
  std::unique_lock lock(m_mutex);
  m_jobs.push_back(&job);
  if (!m_runScheduled && wxTheApp) {
    m_runScheduled = true;
    wxTheApp->CallAfter([this] { RunQueued(); });
  }
  m_finished.wait(lock, [&] { return job.finished; });
}

void WxDispatcher::RunQueued() {
  for (;;) {
    Job* job = nullptr;
    {
      std::lock_guard lock(m_mutex);
      if (m_jobs.empty()) {
        m_runScheduled = false;
        return;
      }
      job = m_jobs.front();
      m_jobs.pop_front();
    }
    job->fn();
    std::lock_guard lock(m_mutex);
    job->finished = true;
    m_finished.notify_all();
  }
}
