// The record of the notes in doubt, one line per key in a file saved whole.

#include "VURuNFeDuvidas.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

#include "VURuChaveAcesso.h"
#include "VURuPlataforma.h"
#include "VURuTypes.h"
#include "VURuUtilArquivos.h"

namespace {
bool Digitos(std::string_view c) {
  for (unsigned char ch : c)
    if (!std::isdigit(ch)) return false;
  return true;
}

// A receipt as the authority gives one; empty is "none yet".
bool ReciboValido(std::string_view c) { return Digitos(c); }

// An access key: 44 digits, the last one its check digit.
bool ChaveDeNota(std::string_view c) {
  if (c.size() != 44 || !Digitos(c)) return false;
  int digito = 0;
  return CalcularDigitoChave(std::string(c.substr(0, 43)), digito) && digito == c[43] - '0';
}

int Numero(std::string_view t, std::size_t de, std::size_t n) { return std::stoi(std::string(t.substr(de, n))); }

// "yyyy-mm-dd hh:nn:ss", a moment that exists.
bool QuandoValido(std::string_view t) {
  static constexpr std::string_view kForma = "0000-00-00 00:00:00";
  if (t.size() != kForma.size()) return false;
  for (std::size_t i = 0; i < t.size(); ++i)
    if (kForma[i] == '0' ? !std::isdigit(static_cast<unsigned char>(t[i])) : t[i] != kForma[i]) return false;
  const int ano = Numero(t, 0, 4), mes = Numero(t, 5, 2), dia = Numero(t, 8, 2);
  if (ano < 1 || mes < 1 || mes > 12 || dia < 1 || dia > DaysInMonth(ano, mes))
    return false;
  return Numero(t, 11, 2) < 24 && Numero(t, 14, 2) < 60 && Numero(t, 17, 2) < 60;
}

// What is wrong with a line that is not a record as Gravar writes it; empty
// when it is one.
std::string DefeitoDoRegistro(std::string_view l) {
  const std::size_t a = l.find(';');
  const std::size_t b = a == std::string_view::npos ? a : l.find(';', a + 1);
  if (b == std::string_view::npos || l.find(';', b + 1) != std::string_view::npos)
    return "não tem a forma chave;recibo;data e hora";
  if (!ChaveDeNota(l.substr(0, a))) return "a chave não é uma chave de acesso válida";
  if (!ReciboValido(l.substr(a + 1, b - a - 1))) return "o recibo não é um número";
  if (!QuandoValido(l.substr(b + 1))) return "a data e hora não são do registro (aaaa-mm-dd hh:mm:ss)";
  return {};
}

[[noreturn]] void RegistroDanificado(const std::string& Arquivo, int Linha, const std::string& Defeito) {
  throw EFOpenError("O registro de notas em dúvida " + Arquivo + " está danificado na linha " +
                    std::to_string(Linha) + ": " + Defeito +
                    ".\r\nNenhuma nota é enviada enquanto ele não puder ser lido inteiro. Consulte pela chave "
                    "(Consultar) cada nota enviada sem resposta, a começar pelas chaves do arquivo; depois "
                    "corrija a linha ou, com todas consultadas, apague o arquivo.");
}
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
  std::string texto;
  try {
    texto.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  } catch (const std::exception&) {
    // A read error (a folder of that name, say) surfaces from the buffer.
    throw EFOpenError("Não foi possível ler o arquivo " + Arquivo());
  }
  if (f.bad()) throw EFOpenError("Não foi possível ler o arquivo " + Arquivo());
  // Every line is a record the writer wrote, or the whole record is refused:
  // a line skipped would be a note in doubt forgotten, and sent again.
  std::map<std::string, int> linhas;  // key, line number
  int numero = 0;
  for (std::size_t inicio = 0; inicio < texto.size();) {
    std::size_t fim = texto.find('\n', inicio);
    if (fim == std::string::npos) fim = texto.size();
    std::string_view linha(texto.data() + inicio, fim - inicio);
    inicio = fim + 1;
    ++numero;
    if (!linha.empty() && linha.back() == '\r') linha.remove_suffix(1);
    if (linha.empty()) continue;
    if (const std::string defeito = DefeitoDoRegistro(linha); !defeito.empty())
      RegistroDanificado(Arquivo(), numero, defeito);
    const std::size_t a = linha.find(';'), b = linha.find(';', a + 1);
    const std::string chave(linha.substr(0, a));
    if (const auto [i, nova] = linhas.emplace(chave, numero); !nova)
      RegistroDanificado(Arquivo(), numero, "a chave já está na linha " + std::to_string(i->second));
    r[chave] = Registro{std::string(linha.substr(a + 1, b - a - 1)), std::string(linha.substr(b + 1))};
  }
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
      itens[c] = Registro{ReciboValido(Recibo) ? Recibo : std::string(), agora};
      mudou = true;
    } else if (!Recibo.empty() && ReciboValido(Recibo) && i->second.Recibo != Recibo) {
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
