// calibration_request_peer driven as a PeerProcess: the client programs and the process that
// plays the tracker in the tests of the client calibration request box.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "PeerProcess.h"

class RequestPeer : public PeerProcess {
 public:
  explicit RequestPeer(std::vector<std::pair<std::string, std::string>> overrides = {})
      : PeerProcess(CALIBRATION_REQUEST_PEER_PATH, std::move(overrides), {}) {}
};
