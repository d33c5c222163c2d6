// Runs a piece of a test in a child process of its own, for what must not touch the test process: a
// host-name namespace, rights dropped to an ordinary user.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

struct TChildResult {
  int ExitCode = -1;   // the child's status; -1 when it did not end normally
  std::string Output;  // what Body returned
};

// Body's result comes back through a pipe; a body that cannot do its part ends the child early with
// ::_exit(code) (3 by convention: "not allowed here").
inline TChildResult RunInChild(const std::function<std::string()>& Body) {
  int Pipe[2];
  if (::pipe(Pipe) != 0) return {};
  const pid_t Child = ::fork();
  if (Child == 0) {
    ::close(Pipe[0]);
    const std::string Output = Body();
    ::_exit(::write(Pipe[1], Output.data(), Output.size()) == ssize_t(Output.size()) ? 0 : 4);
  }
  ::close(Pipe[1]);
  TChildResult Result;
  char Buffer[4096];
  for (ssize_t Size; (Size = ::read(Pipe[0], Buffer, sizeof Buffer)) > 0;)
    Result.Output.append(Buffer, size_t(Size));
  ::close(Pipe[0]);
  int Status = 0;
  if (Child > 0 && ::waitpid(Child, &Status, 0) == Child && WIFEXITED(Status))
    Result.ExitCode = WEXITSTATUS(Status);
  return Result;
}
