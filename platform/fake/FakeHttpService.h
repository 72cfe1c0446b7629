#pragma once
// A scriptable HTTP service for tests. Answers are scripted by exact URL, with an optional
// answer for every other URL; a URL with no answer fails as Other. Every request is
// recorded. Asynchronous answers arrive through fw::CurrentClock().Schedule after the
// scripted delay, so only while events are pumped; Get pumps events for the delay. An
// answer whose delay exceeds the request's time-out fails as TimedOut at the time-out, and
// one whose body is longer than the request's maxBodyBytes fails as TooLarge.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Http.h"

namespace platform {

class FakeHttpService : public HttpService {
 public:
  struct Answer {
    HttpResponse response;
    int64_t delayMs = 0;
  };
  struct Recorded {
    HttpRequest request;
    bool async = false;
  };

  ~FakeHttpService() override;

  void Script(const std::string& url, HttpResponse response, int64_t delayMs = 0) {
    answers[url] = Answer{std::move(response), delayMs};
  }
  // A 200 answer with that body.
  void ScriptBody(const std::string& url, const std::string& body, int64_t delayMs = 0);

  std::map<std::string, Answer> answers;
  std::optional<Answer> defaultAnswer;

  std::vector<Recorded> requests;  // in the order they were made
  std::string extraCaFile;
  std::vector<int64_t> cancelled;  // ids passed to Cancel, known or not
  size_t PendingCount() const { return pending_.size(); }

  HttpResponse Get(const HttpRequest& request) override;
  int64_t GetAsync(const HttpRequest& request, std::function<void(const HttpResponse&)> done) override;
  void Cancel(int64_t id) override;
  void SetExtraCaFile(const std::string& pemPath) override { extraCaFile = pemPath; }

 private:
  // The answer and when it comes, after the time-out is applied.
  std::pair<HttpResponse, int64_t> AnswerFor(const HttpRequest& request) const;
  int64_t nextId_ = 1;
  std::map<int64_t, int64_t> pending_;  // request id -> scheduled clock id
};

}  // namespace platform
