// The local filing service as a program: starts, prints where it is and serves until stopped.
//   qbservice [--port N] [--proxy-port N] [--state DIR]
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "qbservice/service.h"

int main(int argc, char** argv) {
  qebo::qbservice::Options options;
  const char* home = std::getenv("HOME");
  options.stateDir = std::filesystem::path(home ? home : ".") / ".local/share/qebo/qbservice";
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--port"))
      options.port = uint16_t(std::atoi(argv[i + 1]));
    else if (!std::strcmp(argv[i], "--proxy-port"))
      options.proxyPort = uint16_t(std::atoi(argv[i + 1]));
    else if (!std::strcmp(argv[i], "--state"))
      options.stateDir = argv[i + 1];
    else {
      std::fprintf(stderr, "usage: qbservice [--port N] [--proxy-port N] [--state DIR]\n");
      return 2;
    }
  }
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);  // the serving threads inherit the mask

  qebo::qbservice::Service service(options);
  std::string error;
  if (!service.start(&error)) {
    std::fprintf(stderr, "qbservice: %s\n", error.c_str());
    return 1;
  }
  std::printf("qbservice %s proxy=127.0.0.1:%u ca=%s ini=%s\n", service.baseUrl().c_str(),
              service.proxyPort(), service.caFile().c_str(), service.iniFile().c_str());
  std::fflush(stdout);
  int signal = 0;
  sigwait(&signals, &signal);
  service.stop();
  return 0;
}
