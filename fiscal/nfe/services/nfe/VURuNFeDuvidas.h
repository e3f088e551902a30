#pragma once
// The notes in doubt: notes handed to the authority whose fate the station
// does not know yet (the answer was lost, the batch was still in process, a
// duplicate answer). Each is written down before the send, with the receipt
// of its batch once there is one and the time, in a file of the program's
// folder ("NFeEmDuvida.txt"), so a restart between a send and its answer
// still knows it; a note in doubt is settled by asking the authority, never by
// sending it again.
//
// The file is read afresh by every operation, so two components of one
// program see each other's entries; it is saved whole each time it changes.
// One line per key: key;receipt;yyyy-mm-dd hh:nn:ss. A record is read whole or
// not at all: any line that is not one the writer writes (a key of 44 digits
// with its check digit, a receipt of digits or none, the time) or a key given
// twice fails the reading (EFOpenError naming the file, the line and the
// operator's way out), so a damaged record is never taken for fewer notes in
// doubt, nor written again from what could be read of it.

#include <map>
#include <set>
#include <string>
#include <vector>

class TNFeDuvidas {
 public:
  struct Registro {
    std::string Recibo, Quando;
  };

  // Arquivo: the file; empty takes "NFeEmDuvida.txt" in the program's folder.
  explicit TNFeDuvidas(std::string Arquivo = "") : FArquivo(std::move(Arquivo)) {}

  std::string Arquivo() const;
  void SetArquivo(const std::string& Value) { FArquivo = Value; }

  // What the file holds now; EFOpenError when it cannot be read whole.
  std::map<std::string, Registro> Ler() const;
  std::set<std::string> Chaves() const;
  bool Contem(const std::string& Chave) const { return Ler().count(Chave) > 0; }
  std::string Recibo(const std::string& Chave) const;

  // Writes the keys down (with the receipt, when given, and the time now);
  // a key already there keeps its time and takes a receipt given. A text that
  // is no access key is not written, nor a receipt that is not digits.
  void Anotar(const std::vector<std::string>& Chaves, const std::string& Recibo = "");
  void Retirar(const std::vector<std::string>& Chaves);

 private:
  void Gravar(const std::map<std::string, Registro>& Itens) const;
  std::string FArquivo;
};
