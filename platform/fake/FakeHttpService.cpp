/*
 * Plays back scripted HTTP answers on the fw clock. AnswerFor settles both the response and its
 * delay when the request is made, so later changes to the script do not touch a request under way.
 * Get waits out the delay itself, while GetAsync schedules the delivery and keeps its clock id in
 * pending_ until it is delivered or cancelled.
 */
#include "FakeHttpService.h"

#include <algorithm>
#include <string>

#include "fw/Clock.h"

namespace platform {

FakeHttpService::~FakeHttpService() {
  // The scheduled callbacks capture this, so none may stay on the clock after the service is gone.
  for (const auto& [id, scheduled] : pending_) fw::CurrentClock().Cancel(scheduled);
}

void FakeHttpService::ScriptBody(const std::string& url, const std::string& body, int64_t delayMs) {
  HttpResponse response;
  response.status = 200;
  response.body = body;
  Script(url, std::move(response), delayMs);
}

std::pair<HttpResponse, int64_t> FakeHttpService::AnswerFor(const HttpRequest& request) const {
  const Answer* answer = nullptr;
  if (auto it = answers.find(request.url); it != answers.end())
    answer = &it->second;
  else if (defaultAnswer)
    answer = &*defaultAnswer;
  if (!answer) {
    HttpResponse response;
    response.failure = HttpFailure::Other;
    response.errorText = "No answer scripted for " + request.url;
    return {response, 0};
  }
  // A negative time-out counts as 0. With a time-out of 300, a delay of 300 still answers, but 500
  // gives TimedOut after 300 ms.
  int64_t timeout = std::max<int64_t>(0, request.timeoutMs);
  if (answer->delayMs > timeout) {
    HttpResponse response;
    response.failure = HttpFailure::TimedOut;
    response.errorText = "Operation timed out";
    return {response, timeout};
  }
  // Only real answers are measured; a scripted failure passes through unchanged. The time-out was
  // tested first, so a body both late and too long is TimedOut.
  if (answer->response.Answered() &&
      static_cast<int64_t>(answer->response.body.size()) > std::max<int64_t>(0, request.maxBodyBytes)) {
    HttpResponse response;
    response.failure = HttpFailure::TooLarge;
    response.errorText = "The answer is longer than " + std::to_string(request.maxBodyBytes) + " bytes";
    return {response, std::max<int64_t>(0, answer->delayMs)};
  }
  return {answer->response, std::max<int64_t>(0, answer->delayMs)};
}

HttpResponse FakeHttpService::Get(const HttpRequest& request) {
  requests.push_back({request, false});
  auto [response, delay] = AnswerFor(request);
  // Pumping events can run other callbacks, even ones that use this service; the response is
  // already a copy.
  if (delay > 0) fw::CurrentClock().DoEvents(delay);
  return response;
}

int64_t FakeHttpService::GetAsync(const HttpRequest& request, std::function<void(const HttpResponse&)> done) {
  requests.push_back({request, true});
  auto [response, delay] = AnswerFor(request);
  int64_t id = nextId_++;
  pending_[id] = fw::CurrentClock().Schedule(delay, [this, id, response = std::move(response), done = std::move(done)] {
    // Erased before done runs, so inside done PendingCount no longer includes this request and
    // cancelling its id only records the call.
    pending_.erase(id);
    done(response);
  });
  return id;
}

void FakeHttpService::Cancel(int64_t id) {
  cancelled.push_back(id);
  auto it = pending_.find(id);
  if (it == pending_.end()) return;
  fw::CurrentClock().Cancel(it->second);
  pending_.erase(it);
}

}  // namespace platform
