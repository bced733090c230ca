#pragma once

// Reading the next block on a second thread while the caller computes and writes the current
// one. The producer must hand out blocks that stay valid until the call after next (the
// InputStream's two buffers take turns).

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace cli {

template <class Block>
class ReadAhead {
  public:
    // `isEnd` tells the last block, after which `produce` is not called again. Without
    // `threaded` every block is produced by Next() itself.
    ReadAhead(std::function<Block()> produce, std::function<bool(const Block&)> isEnd,
              bool threaded)
        : produce_(std::move(produce)), isEnd_(std::move(isEnd)) {
        if (threaded) {
            worker_ = std::thread([this] { Work(); });
        }
    }

    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // Waits for the read that is under way to end; the producer must not block for long (only
    // regular files are read ahead).
    ~ReadAhead() {
        if (worker_.joinable()) {
            {
                std::lock_guard lock(mutex_);
                stop_ = true;
            }
            changed_.notify_all();
            worker_.join();
        }
    }

    // The next block; the block before the one returned may now be overwritten. Rethrows what
    // the producer threw.
    Block Next() {
        if (!worker_.joinable()) {
            return produce_();
        }
        if (end_) {
            return *end_;  // the worker has stopped after it
        }
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return slot_.has_value() || error_; });
        if (error_) {
            std::rethrow_exception(error_);
        }
        Block block = std::move(*slot_);
        slot_.reset();
        lock.unlock();
        if (isEnd_(block)) {
            end_ = block;
        }
        changed_.notify_all();
        return block;
    }

  private:
    void Work() {
        try {
            for (;;) {
                {
                    std::unique_lock lock(mutex_);
                    changed_.wait(lock, [this] { return !slot_.has_value() || stop_; });
                    if (stop_) {
                        return;
                    }
                }
                Block block = produce_();
                const bool end = isEnd_(block);
                {
                    std::lock_guard lock(mutex_);
                    slot_ = std::move(block);
                }
                changed_.notify_all();
                if (end) {
                    return;
                }
            }
        } catch (...) {
            {
                std::lock_guard lock(mutex_);
                error_ = std::current_exception();
            }
            changed_.notify_all();
        }
    }

    std::function<Block()> produce_;
    std::function<bool(const Block&)> isEnd_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<Block> slot_;
    std::exception_ptr error_;
    std::optional<Block> end_;  // only the caller's thread touches it
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace cli
