#pragma once
// A private CUPS scheduler for tests: cupsd with its own configuration, spool and
// state under a temporary folder, listening on a socket there, and pointed at by
// this process (CUPS_SERVER). Its one backend, "arquivo", stands for the printer:
// it appends each job's bytes to the file its device URI names.
//
// The fixture skips its test where cupsd is missing or cannot run its backend
// (it must run as root).

#include <gtest/gtest.h>
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

class TCupsPrivado : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs a CUPS tool (lpadmin, lpstat, ...), its chatter discarded; its exit code.
  static int Executar(const std::vector<std::string>& args);
  // A scheduler that has just started may still turn an administrator away
  // for a moment: the command is repeated for a bounded time.
  static int Repetir(const std::vector<std::string>& args);

  // A queue whose jobs land in the file saida/<nome>.
  void NovaFila(const std::string& nome);
  // The printer's output once it holds n bytes (bounded wait).
  std::string Saida(const std::string& fila, std::size_t n);

  std::filesystem::path raiz;
  std::string socket;
  pid_t pid = -1;
};
