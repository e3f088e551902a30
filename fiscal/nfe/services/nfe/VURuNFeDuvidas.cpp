// The record of the notes in doubt, one line per key in a file saved whole.

#include "VURuNFeDuvidas.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "VURuPlataforma.h"
#include "VURuTypes.h"
#include "VURuUtilArquivos.h"

namespace {
bool ReciboOuChave(const std::string& c) {
  for (unsigned char ch : c)
    if (!std::isdigit(ch)) return false;
  return true;
}

bool ChaveDeNota(const std::string& c) { return c.size() == 44 && ReciboOuChave(c); }
}  // namespace

std::string TNFeDuvidas::Arquivo() const {
  return FArquivo.empty() ? PastaAplicacao() + "NFeEmDuvida.txt" : FArquivo;
}

std::map<std::string, TNFeDuvidas::Registro> TNFeDuvidas::Ler() const {
  std::map<std::string, Registro> r;
  std::ifstream f(Arquivo(), std::ios::binary);
  if (!f) {
    // A record that exists and cannot be read is not "no doubt".
    std::error_code ec;
    if (std::filesystem::exists(Arquivo(), ec) || ec)
      throw EFOpenError("Não foi possível ler o arquivo " + Arquivo());
    return r;
  }
  std::string linha;
  while (std::getline(f, linha)) {
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    const std::size_t a = linha.find(';');
    const std::size_t b = a == std::string::npos ? a : linha.find(';', a + 1);
    const std::string chave = linha.substr(0, a);
    // A line that is not a key of ours is skipped, not trusted.
    if (!ChaveDeNota(chave)) continue;
    Registro reg;
    if (a != std::string::npos) reg.Recibo = linha.substr(a + 1, b == std::string::npos ? b : b - a - 1);
    if (!ReciboOuChave(reg.Recibo)) reg.Recibo.clear();
    if (b != std::string::npos) reg.Quando = linha.substr(b + 1);
    r[chave] = reg;
  }
  if (f.bad()) throw EFOpenError("Não foi possível ler o arquivo " + Arquivo());
  return r;
}

std::set<std::string> TNFeDuvidas::Chaves() const {
  std::set<std::string> r;
  for (const auto& [k, v] : Ler()) r.insert(k);
  return r;
}

std::string TNFeDuvidas::Recibo(const std::string& Chave) const {
  const auto itens = Ler();
  const auto i = itens.find(Chave);
  return i == itens.end() ? std::string() : i->second.Recibo;
}

void TNFeDuvidas::Gravar(const std::map<std::string, Registro>& Itens) const {
  const std::string nome = Arquivo();
  // A record cleared of its last key goes, and not forced to disk: after a
  // crash it is either gone or back with the keys it had, and a key left in
  // doubt is only asked about again. A record that still holds keys is never
  // risked.
  if (Itens.empty()) {
    ApagarRegistroVazio(nome);
    return;
  }
  std::string texto;
  for (const auto& [k, v] : Itens) texto += k + ";" + v.Recibo + ";" + v.Quando + "\r\n";
  GravarArquivoInteiro(nome, texto, true);
}

void TNFeDuvidas::Anotar(const std::vector<std::string>& Chaves, const std::string& Recibo) {
  auto itens = Ler();
  bool mudou = false;
  const std::string agora = FormatDateTime("yyyy-mm-dd hh:nn:ss", Now());
  for (const std::string& c : Chaves) {
    if (!ChaveDeNota(c)) continue;
    auto i = itens.find(c);
    if (i == itens.end()) {
      itens[c] = Registro{ReciboOuChave(Recibo) ? Recibo : std::string(), agora};
      mudou = true;
    } else if (!Recibo.empty() && ReciboOuChave(Recibo) && i->second.Recibo != Recibo) {
      i->second.Recibo = Recibo;
      mudou = true;
    }
  }
  if (mudou) Gravar(itens);
}

void TNFeDuvidas::Retirar(const std::vector<std::string>& Chaves) {
  auto itens = Ler();
  bool mudou = false;
  for (const std::string& c : Chaves) mudou = itens.erase(c) > 0 || mudou;
  if (mudou) Gravar(itens);
}
