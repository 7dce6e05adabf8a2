// A road and its peer timed in turn inside one benchmark, so that their
// ratio holds while a shared machine's speed drifts.  scripts/bench builds
// its table from the counters reported here:
//   MBps       the road's MB/s (median over the runs)
//   peer_MBps  the peer's MB/s on its own bytes
//   ratio      median of the pairwise ratios road MB/s / peer MB/s
//   peak_MiB   the process's peak resident memory so far (scripts/bench runs
//              each benchmark in a process of its own)
// and the label "road vs peer".
#pragma once
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quorbench {

// CPU seconds of the calling thread, user and system: what a conversion
// costs, without the waits of a disk shared with others.
inline double threadSeconds() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

inline double peakMiB() {
  rusage u;
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

inline double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

class Paired {
 public:
  template <class F>
  void road(F f) {
    double t = threadSeconds();
    f();
    road_.push_back(threadSeconds() - t);
  }
  template <class F>
  void peer(F f) {
    double t = threadSeconds();
    f();
    peer_.push_back(threadSeconds() - t);
  }

  void report(benchmark::State &state, double roadBytes, double peerBytes, const std::string &roadName,
              const std::string &peerName) const {
    std::vector<double> ratios;
    for (size_t i = 0; i < road_.size() && i < peer_.size(); ++i) {
      if (road_[i] > 0 && peer_[i] > 0) ratios.push_back((roadBytes / road_[i]) / (peerBytes / peer_[i]));
    }
    double r = median(road_), p = median(peer_);
    state.counters["MBps"] = r > 0 ? roadBytes / r / 1e6 : 0;
    state.counters["peer_MBps"] = p > 0 ? peerBytes / p / 1e6 : 0;
    state.counters["ratio"] = median(ratios);
    state.counters["peak_MiB"] = peakMiB();
    state.SetLabel(roadName + " vs " + peerName);
  }

 private:
  std::vector<double> road_, peer_;
};

}  // namespace quorbench
