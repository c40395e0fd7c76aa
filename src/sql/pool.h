// The connections of one database file.
//
// The page's SQL (the bridge's execute and select) always runs on one pinned
// connection, one call at a time, so that a transaction the page opens with
// one execute call and ends with a later one stays on a single connection.
// Native commands borrow the other connections: at most `max_borrowed` exist,
// opened on demand, and a borrower waits at most `acquire_timeout`.
//
// When the app closes, Interrupt stops what runs on every connection at once
// and refuses new borrowers: the process must not outlive its window by the
// length of a long write, and a write that is cut off is rolled back whole
// (an interrupted statement ends with its transaction, whether it was
// running or about to start: ConnectionOptions::stop; a write command sees
// Interrupted() between its statements and rolls back itself).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/status.h"
#include "sql/connection.h"

namespace rasu {

struct PoolOptions {
  ConnectionOptions connection;
  std::size_t max_borrowed = 4;
  std::chrono::milliseconds acquire_timeout{30000};
};

class Pool;

// A borrowed connection; goes back to the pool when destroyed. A connection
// left inside a transaction is rolled back first, and one that cannot be
// rolled back (or was marked with Discard) is closed instead.
class Lease {
 public:
  Lease(Lease&& other) noexcept = default;
  Lease& operator=(Lease&&) = delete;
  ~Lease();
  Connection& conn() { return *conn_; }
  // The connection is in an unknown state: close it instead of reusing it.
  void Discard() { discard_ = true; }

 private:
  friend class Pool;
  Lease(std::shared_ptr<Pool> pool, std::unique_ptr<Connection> conn)
      : pool_(std::move(pool)), conn_(std::move(conn)) {}
  std::shared_ptr<Pool> pool_;
  std::unique_ptr<Connection> conn_;
  bool discard_ = false;
};

// The pinned page connection, held exclusively while this object lives.
class PageConnection {
 public:
  Connection& operator*() { return *conn_; }
  Connection* operator->() { return conn_; }

 private:
  friend class Pool;
  PageConnection(std::unique_lock<std::mutex> lock, Connection* conn) : lock_(std::move(lock)), conn_(conn) {}
  std::unique_lock<std::mutex> lock_;
  Connection* conn_;
};

class Pool : public std::enable_shared_from_this<Pool> {
 public:
  // Opens the page connection at once (creating the file when missing), so a
  // database that cannot be opened fails here.
  static Result<std::shared_ptr<Pool>> Open(std::string path, PoolOptions options);
  ~Pool();

  const std::string& path() const { return path_; }
  // Waits for the page connection; fails once the pool is closed.
  Result<PageConnection> Page();
  // Borrows a connection, opening one when fewer than max_borrowed exist.
  // Fails when the pool is closed, when none comes free within the acquire
  // time-out, or when a new connection cannot be opened.
  Result<Lease> Acquire();
  // Refuses new borrowers, waits until every borrowed connection is back,
  // then closes all connections. Answers the first close error.
  Status Close();
  // Interrupts the statements running on every connection of the pool and
  // refuses new borrowers from now on ("database is closing").
  void Interrupt();
  bool Interrupted() const { return interrupted_.load(std::memory_order_acquire); }
  // What every connection of the pool is opened with (its ATTACH rule).
  const ConnectionOptions& connection_options() const { return options_.connection; }

 private:
  friend class Lease;
  Pool(std::string path, PoolOptions options) : path_(std::move(path)), options_(options) {
    options_.connection.stop = &interrupted_;
  }
  void Release(std::unique_ptr<Connection> conn, bool discard);

  const std::string path_;
  PoolOptions options_;  // its connections stop once interrupted_ is set

  std::mutex page_mu_;
  std::unique_ptr<Connection> page_;  // null once closed

  std::mutex mu_;
  std::condition_variable cv_;
  std::vector<std::unique_ptr<Connection>> idle_;
  std::size_t open_ = 0;    // borrowable connections that exist (idle or lent)
  std::size_t leased_ = 0;  // of those, lent out
  bool closed_ = false;
  // Every open connection, the page's included, for Interrupt; an entry
  // leaves (under mu_) before its connection is closed.
  std::vector<Connection*> live_;
  std::atomic<bool> interrupted_{false};
};

}  // namespace rasu
