#pragma once
// Runs xmllint on a text (through a temporary file, no shell, network off) and
// returns its complaints: empty when the text is well-formed XML.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

inline std::string ErrosXmllint(const std::string& xml) {
  char arq[] = "/tmp/quorvi-xml-XXXXXX";
  int fd = mkstemp(arq);
  if (fd < 0) return "mkstemp falhou";
  FILE* f = fdopen(fd, "wb");
  std::fwrite(xml.data(), 1, xml.size(), f);
  std::fclose(f);
  char err[] = "/tmp/quorvi-xmlerr-XXXXXX";
  int fe = mkstemp(err);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fe, 2);
    const char* argv[] = {"xmllint", "--noout", "--nonet", arq, nullptr};
    execvp("xmllint", const_cast<char* const*>(argv));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  close(fe);
  std::ifstream e(err);
  std::stringstream ss;
  ss << e.rdbuf();
  std::remove(arq);
  std::remove(err);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
  std::string msg = ss.str();
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127) msg = "xmllint não pôde ser executado";
  return msg.empty() ? "xmllint falhou" : msg;
}

// A fragment of elements wrapped in one root element.
inline std::string ErrosXmllintFragmento(const std::string& fragmento) {
  return ErrosXmllint("<?xml version=\"1.0\" encoding=\"UTF-8\"?><r>" + fragmento + "</r>");
}
