/*
 * Lends out and closes a database's connections under two mutexes: page_mu_ is held for as long as
 * a caller uses the page connection, while mu_ guards the counters and lists and is released
 * around opening or closing a borrowed connection. Acquire takes an idle connection, opens one or
 * waits on cv_; a Lease's destructor leads to Release, which keeps or closes the connection and
 * wakes the waiters. Close waits for the leases first and takes page_mu_ only afterwards.
 */
#include "sql/pool.h"

#include <algorithm>
#include <utility>

namespace rasu {

// A moved-from lease has a null conn_ and returns nothing.
Lease::~Lease() {
  if (conn_ != nullptr) pool_->Release(std::move(conn_), discard_);
}

Result<std::shared_ptr<Pool>> Pool::Open(std::string path, PoolOptions options) {
  using R = Result<std::shared_ptr<Pool>>;
  if (options.max_borrowed == 0) options.max_borrowed = 1;
  std::shared_ptr<Pool> pool(new Pool(std::move(path), options));
  auto page = Connection::Open(pool->path_, pool->options_.connection);
  if (!page.ok()) return R::Error(page.error());
  pool->page_ = page.take();
  pool->live_.push_back(pool->page_.get());
  return R(std::move(pool));
}

Pool::~Pool() { (void)Close(); }

Result<PageConnection> Pool::Page() {
  std::unique_lock<std::mutex> lock(page_mu_);
  if (page_ == nullptr) return Result<PageConnection>::Error("database is closed");
  Connection* conn = page_.get();
  // The result carries the lock but no reference to the pool, so the caller must keep the pool
  // alive meanwhile.
  return PageConnection(std::move(lock), conn);
}

Result<Lease> Pool::Acquire() {
  using R = Result<Lease>;
  const auto deadline = std::chrono::steady_clock::now() + options_.acquire_timeout;
  std::unique_lock<std::mutex> lock(mu_);
  for (;;) {
    if (closed_) return R::Error("database is closed");
    if (Interrupted()) return R::Error("database is closing");
    if (!idle_.empty()) {
      std::unique_ptr<Connection> conn = std::move(idle_.back());
      idle_.pop_back();
      ++leased_;
      return R(Lease(shared_from_this(), std::move(conn)));
    }
    if (open_ < options_.max_borrowed) {
      // Counted before mu_ is let go: with max_borrowed 4 and open_ 3, a second caller arriving
      // during the open sees 4 and waits.
      ++open_;
      ++leased_;
      lock.unlock();
      auto opened = Connection::Open(path_, options_.connection);
      lock.lock();
      if (!opened.ok()) {
        --open_;
        --leased_;
        cv_.notify_all();
        return R::Error(opened.error());
      }
      live_.push_back(opened.value().get());
      return R(Lease(shared_from_this(), opened.take()));
    }
    // The deadline is fixed on entry, so wake-ups lost to other borrowers do not extend the wait.
    if (cv_.wait_until(lock, deadline) == std::cv_status::timeout && idle_.empty() && open_ >= options_.max_borrowed &&
        !closed_) {
      return R::Error("timed out waiting for a database connection");
    }
  }
}

void Pool::Release(std::unique_ptr<Connection> conn, bool discard) {
  // A borrower that ended without commit or rollback must not hand an open
  // transaction (and SQLite's write lock) to the next one.
  if (!discard && conn->InTransaction()) {
    if (!conn->Execute("ROLLBACK", nullptr, BindRule::kPage).ok() || conn->InTransaction()) discard = true;
  }
  std::unique_lock<std::mutex> lock(mu_);
  --leased_;
  if (discard || closed_) {
    --open_;
    std::erase(live_, conn.get());
    lock.unlock();
    (void)conn->Close();
    lock.lock();
  } else {
    idle_.push_back(std::move(conn));
  }
  cv_.notify_all();
}

// A repeated call, such as the destructor's, finds no idle connection and a null page_, and
// answers Ok.
Status Pool::Close() {
  std::vector<std::unique_ptr<Connection>> idle;
  {
    std::unique_lock<std::mutex> lock(mu_);
    closed_ = true;
    cv_.notify_all();
    cv_.wait(lock, [this] { return leased_ == 0; });
    idle.swap(idle_);
    open_ -= idle.size();
    live_.clear();
  }
  Status out = Status::Ok();
  for (auto& conn : idle) {
    Status s = conn->Close();
    if (!s.ok() && out.ok()) out = s;
  }
  std::unique_ptr<Connection> page;
  {
    std::lock_guard<std::mutex> lock(page_mu_);
    page.swap(page_);
  }
  if (page != nullptr) {
    Status s = page->Close();
    if (!s.ok() && out.ok()) out = s;
  }
  return out;
}

void Pool::Interrupt() {
  std::lock_guard<std::mutex> lock(mu_);
  // A connection still being opened is not in live_ yet; it stops through its pointer to this
  // flag.
  interrupted_.store(true, std::memory_order_release);
  for (Connection* conn : live_) conn->Interrupt();
  cv_.notify_all();
}

}  // namespace rasu
