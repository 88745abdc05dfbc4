// The calibration request box's protocol words: posting, claiming, answering and withdrawing a
// request with single atomic operations on the shared block.
#include "CalibrationRequestProtocol.h"

#include <atomic>

namespace {

std::atomic_ref<std::uint32_t> pendingWord(CCalibration& object) {
  return std::atomic_ref<std::uint32_t>(object.requestBox.requestPending);
}

std::uint32_t load(const std::uint32_t& word) {
  return std::atomic_ref<std::uint32_t>(const_cast<std::uint32_t&>(word)).load();
}

bool serves(RequestServer server, std::int32_t command) {
  return (command == ExCmd_Idle) == (server == RequestServer::CalibrationFile);
}

}  // namespace

std::uint32_t postRequest(CCalibration& object, std::int32_t command) {
  CalibrationRequestBox& box = object.requestBox;
  std::uint32_t number = (load(box.requestLast) + 1) & ~kServedBit;
  if (number == 0) number = 1;
  std::atomic_ref<std::uint32_t>(box.requestLast).store(number);
  storeShared(box.command, command);
  pendingWord(object).store(number);
  return number;
}

bool isAnswered(const CCalibration& object, std::uint32_t number) {
  return load(object.requestBox.requestAnswered) == number;
}

std::uint32_t pendingRequest(const CCalibration& object) {
  return load(object.requestBox.requestPending) & ~kServedBit;
}

bool isBeingServed(const CCalibration& object, std::uint32_t number) {
  return load(object.requestBox.requestPending) == (number | kServedBit);
}

Withdrawal withdrawRequest(CCalibration& object, std::uint32_t number) {
  std::uint32_t expected = number;
  if (pendingWord(object).compare_exchange_strong(expected, 0)) return Withdrawal::Withdrawn;
  // The answer is published before the box is freed, so a request that left the box without
  // being withdrawn shows as answered here.
  if (isAnswered(object, number)) return Withdrawal::Answered;
  if (expected == (number | kServedBit)) return Withdrawal::BeingServed;
  return Withdrawal::Gone;
}

void abandonRequest(CCalibration& object, std::uint32_t number) {
  for (const std::uint32_t state : {number, number | kServedBit}) {
    std::uint32_t expected = state;
    pendingWord(object).compare_exchange_strong(expected, 0);
  }
}

std::optional<std::uint32_t> claimRequest(CCalibration& object, RequestServer server) {
  std::uint32_t number = pendingWord(object).load();
  if (number == 0 || (number & kServedBit) != 0) return std::nullopt;
  if (!serves(server, loadShared(object.requestBox.command))) return std::nullopt;
  // The command was read before the claim; a client that withdrew this request and posted
  // another in between has another number, so the claim below fails.
  if (!pendingWord(object).compare_exchange_strong(number, number | kServedBit)) {
    return std::nullopt;
  }
  return number;
}

void answerRequest(CCalibration& object, std::uint32_t number) {
  storeShared(object.requestBox.command, static_cast<std::int32_t>(ExCmd_Idle));
  std::atomic_ref<std::uint32_t>(object.requestBox.requestAnswered).store(number);
  std::uint32_t expected = number | kServedBit;
  pendingWord(object).compare_exchange_strong(expected, 0);
}

void returnRequest(CCalibration& object, std::uint32_t number) {
  std::uint32_t expected = number | kServedBit;
  pendingWord(object).compare_exchange_strong(expected, number);
}

bool answerOpenCalibrationRequest(CCalibration& object, CalibrationErrorInternal result) {
  const std::optional<std::uint32_t> number = claimRequest(object, RequestServer::CalibrationFile);
  if (!number) return false;
  storeShared(object.requestBox.result, static_cast<std::int32_t>(result));
  answerRequest(object, *number);
  return true;
}
