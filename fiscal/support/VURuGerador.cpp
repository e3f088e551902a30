#include "VURuGerador.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <unordered_set>

#include "VURuCampoXmlAux.h"
#include "VURuCodigosFiscais.h"
#include "VURuPlataforma.h"
#include "VURuUtilTexto.h"
#include "VURuXmlTexto.h"

using namespace campoxml;
using enum TVURuTipoCampo;
using enum TVURuFormatoGravacao;

namespace {

constexpr std::string_view kMarca = "\xC2\xA8";  // U+00A8, a TXT field not yet filled
constexpr std::string_view kMsgVazio = "Nenhum valor informado";
constexpr std::string_view kMsgMenor = "Tamanho menor que o mínimo permitido";
constexpr std::string_view kMsgMaior = "Tamanho maior que o máximo permitido";
constexpr std::string_view kMsgInvalido = "Conteúdo inválido";
constexpr std::string_view kMsgForaDaFaixa = "Caractere não aceito pelo leiaute trocado por espaço";

std::size_t ContarCaracteres(std::string_view s) {
  // Sizes are in characters, not bytes: accented letters count once, and a
  // byte that is not part of a UTF-8 character counts as the one character it
  // is written as. (Skipped, a long run of them passed the check once and
  // failed it on the next writing of what was written.)
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++n) {
    // Runs of ASCII (a whole certificate, most texts) eight bytes at a time.
    while (i + 8 <= s.size()) {
      std::uint64_t w;
      std::memcpy(&w, s.data() + i, 8);
      if (w & 0x8080808080808080ull) break;
      i += 8;
      n += 8;
    }
    if (i >= s.size()) break;
    if (static_cast<unsigned char>(s[i]) < 0x80) ++i;
    else LerUTF8(s, i);
  }
  return n;
}

// A short run copied without a library call: element names and most values
// are a few bytes, and the writer copies hundreds of them per document.
inline void CopiarCurto(char* d, std::string_view p) {
  const std::size_t n = p.size();
  const char* s = p.data();
  if (n >= 16) {
    std::memcpy(d, s, n);
  } else if (n >= 8) {
    std::memcpy(d, s, 8);
    std::memcpy(d + n - 8, s + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(d, s, 4);
    std::memcpy(d + n - 4, s + n - 4, 4);
  } else if (n > 0) {
    d[0] = s[0];
    d[n / 2] = s[n / 2];
    d[n - 1] = s[n - 1];
  }
}

// Room for n more bytes at the end of out; the pointer to write them.
inline char* Crescer(std::string& out, std::size_t n) {
  const std::size_t inicio = out.size();
  out.resize(inicio + n);
  return out.data() + inicio;
}

inline char* Copiar(char* d, std::string_view p) {
  CopiarCurto(d, p);
  return d + p.size();
}

// "<" texto fim: a group's tag, or an entry of the path of open groups.
void AcrescentarMarca(std::string& out, std::string_view texto, std::string_view fim) {
  char* d = Crescer(out, texto.size() + 1 + fim.size());
  *d++ = '<';
  d = Copiar(d, texto);
  Copiar(d, fim);
}

// "<nome>conteudo</nome" fim, in one growth of the output: the writer's output
// is made of hundreds of these short runs per document.
void AcrescentarElemento(std::string& out, std::string_view nome, std::string_view conteudo,
                         std::string_view fim) {
  char* d = Crescer(out, 2 * nome.size() + conteudo.size() + 4 + fim.size());
  *d++ = '<';
  d = Copiar(d, nome);
  *d++ = '>';
  d = Copiar(d, conteudo);
  *d++ = '<';
  *d++ = '/';
  d = Copiar(d, nome);
  Copiar(d, fim);
}

void AcrescentarInteiro(std::string& out, std::int64_t v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

void Acrescentar2(std::string& out, int v) {
  out.push_back(char('0' + v / 10 % 10));
  out.push_back(char('0' + v % 10));
}

void Acrescentar4(std::string& out, int v) {
  out.push_back(char('0' + v / 1000 % 10));
  out.push_back(char('0' + v / 100 % 10));
  out.push_back(char('0' + v / 10 % 10));
  out.push_back(char('0' + v % 10));
}

void PreencherZerosEsquerda(std::string& s, int min) {
  std::size_t n = ContarCaracteres(s);
  if (min > 0 && n < std::size_t(min)) s.insert(0, std::size_t(min) - n, '0');
}

int CasasDecimais(TVURuTipoCampo t) {
  switch (t) {
    case tcDe2: return 2;
    case tcDe3: return 3;
    case tcDe4: return 4;
    case tcDe6: return 6;
    case tcDe8: return 8;
    case tcDe10: return 10;
    default: return -1;
  }
}

// A date-time of the value: numbers are day counts; a text in the layouts' own
// forms (YYYY-MM-DD[Thh:nn:ss] or DD/MM/YYYY[ hh:nn:ss]) is read; anything else
// is the zero date.
TDateTime DataHoraDoValor(const TValorCampoRef& v) {
  if (v.Tipo() == TTipoValorCampo::Texto) {
    std::string_view t = TrimView(v.Texto());
    auto num = [&](std::size_t p, std::size_t n, int& out) {
      if (p + n > t.size()) return false;
      std::int64_t x;
      if (!TryStrToInt64(t.substr(p, n), x)) return false;
      out = int(x);
      return true;
    };
    int a = 0, m = 0, d = 0, h = 0, mi = 0, s = 0;
    bool ok;
    std::size_t hp;
    if (t.size() >= 10 && t[4] == '-') {
      ok = num(0, 4, a) && num(5, 2, m) && num(8, 2, d);
      hp = 11;
    } else if (t.size() >= 10 && t[2] == '/') {
      ok = num(0, 2, d) && num(3, 2, m) && num(6, 4, a);
      hp = 11;
    } else {
      return 0;
    }
    TDateTime data = 0, hora = 0;
    if (!ok || !TryEncodeDate(a, m, d, data)) return 0;
    if (t.size() >= hp + 8 && num(hp, 2, h) && num(hp + 3, 2, mi) && num(hp + 6, 2, s) &&
        TryEncodeTime(h, mi, s, 0, hora))
      return data + hora;
    return data;
  }
  double r;
  return v.ComoReal(r) ? r : 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// TXT layout

void TLayoutTXT::SetText(std::string_view texto) {
  ++FVersao;
  DividirLinhas(texto, FLinhas);
}

std::string TLayoutTXT::Text() const {
  std::string r;
  for (const auto& l : FLinhas) {
    r += l;
    r += "\r\n";
  }
  return r;
}

std::string TGerador::ArquivoFormatoTXT() const {
  std::size_t total = 0;
  for (const auto& l : FLinhasTXT) total += l.size() + 2;
  std::string r;
  r.reserve(total);
  for (std::size_t i = 0; i < FLinhasTXT.size(); ++i) {
    r += FLinhasTXT[i];
    r += i < FLinhasCRLF ? "\r\n" : "\r";
  }
  return r;
}

void TGerador::SetArquivoFormatoTXT(std::string_view texto) {
  FMarcas.clear();
  FInicioLote.clear();
  DividirLinhas(texto, FLinhasTXT);
  FLinhasCRLF = FLinhasTXT.size();
  for (std::size_t k = 0; k < FLinhasTXT.size(); ++k) IndexarLinhaTXT(k);
}

// Records the line under each record identifier it holds ("<ID>") joined with
// each field marker it holds ("|NAME" + U+00A8), in upper case.
void TGerador::IndexarLinhaTXT(std::size_t i) {
  const std::string& linha = FLinhasTXT[i];
  std::string u;
  UpperCaseInto(u, linha);
  for (std::size_t a = u.find('<'); a != std::string::npos; a = u.find('<', a + 1)) {
    std::size_t b = u.find('>', a + 1);
    if (b == std::string::npos) break;
    std::string_view id(u.data() + a + 1, b - a - 1);
    for (std::size_t p = u.find('|'); p != std::string::npos; p = u.find('|', p + 1)) {
      std::size_t q = u.find(kMarca, p + 1);
      if (q == std::string::npos) break;
      std::size_t r = u.find('|', p + 1);
      if (r != std::string::npos && r < q) continue;
      FChave.assign(id);
      FChave.push_back('\x01');
      FChave.append(u, p + 1, q - p - 1);
      auto& v = FMarcas[FChave];
      if (v.empty() || v.back() != i) v.push_back(i);
    }
  }
}

void TGerador::IndexarLayout() {
  if (FLayoutIndexado == FLayoutArquivoTXT.Versao()) return;
  FLayoutPorId.clear();
  std::string u;
  for (std::size_t i = 0; i < FLayoutArquivoTXT.Count(); ++i) {
    UpperCaseInto(u, FLayoutArquivoTXT[i]);
    for (std::size_t a = u.find('<'); a != std::string::npos; a = u.find('<', a + 1)) {
      std::size_t b = u.find('>', a + 1);
      if (b == std::string::npos) break;
      auto& v = FLayoutPorId[u.substr(a + 1, b - a - 1)];
      if (v.empty() || v.back() != i) v.push_back(i);
    }
  }
  FLayoutIndexado = FLayoutArquivoTXT.Versao();
}

void TGerador::gtNivel(std::string_view ID) {
  UpperCaseInto(FIDNivel, ID);
  if (FLayoutArquivoTXT.Vazio() || ID.empty()) return;
  IndexarLayout();
  auto it = FLayoutPorId.find(FIDNivel);
  if (it == FLayoutPorId.end()) return;
  // A new record of this identifier: fields that follow fill this record's
  // lines only, never an earlier record of the same identifier.
  FInicioLote[FIDNivel] = FLinhasTXT.size();
  for (std::size_t li : it->second) {
    FLinhasTXT.push_back(FLayoutArquivoTXT[li]);
    IndexarLinhaTXT(FLinhasTXT.size() - 1);
  }
}

namespace {

// A value put into a TXT record: the layout's own separators inside it ("|"
// between fields, "¨" ending a placeholder, a line break ending the record) would
// shift the record's fields or split it, so each becomes a blank.
void AcrescentaValorTXT(std::string& destino, std::string_view valor) {
  for (std::size_t i = 0; i < valor.size(); ++i) {
    const char c = valor[i];
    if (c == '|' || c == '\r' || c == '\n') {
      destino += ' ';
    } else if (valor.compare(i, kMarca.size(), kMarca) == 0) {
      destino += ' ';
      i += kMarca.size() - 1;
    } else {
      destino += c;
    }
  }
}

}  // namespace

void TGerador::gtCampo(std::string_view Tag, std::string_view ConteudoProcessado) {
  if (FLayoutArquivoTXT.Vazio()) return;
  FLinhasCRLF = FLinhasTXT.size();
  std::string_view t = TrimView(Tag);
  FChave.assign(FIDNivel);
  FChave.push_back('\x01');
  std::size_t base = FChave.size();
  FChave.resize(base + t.size());
  for (std::size_t i = 0; i < t.size(); ++i) FChave[base + i] = UpCase(t[i]);
  auto it = FMarcas.find(FChave);
  if (it == FMarcas.end() || it->second.empty()) return;
  std::string marca = "|";
  marca.append(FChave, base, std::string::npos);
  marca.append(kMarca);
  std::string novo = "|";
  AcrescentaValorTXT(novo, ConteudoProcessado);
  auto& linhas = it->second;
  auto lote = FInicioLote.find(FIDNivel);
  const std::size_t inicio = lote == FInicioLote.end() ? 0 : lote->second;
  std::size_t w = 0;
  for (std::size_t r = 0; r < linhas.size(); ++r) {
    if (linhas[r] < inicio) continue;  // an earlier record: no longer filled
    std::string& l = FLinhasTXT[linhas[r]];
    std::size_t p = l.find(marca);
    if (p == std::string::npos) continue;
    l.replace(p, marca.size(), novo);
    // A line with the same field twice keeps waiting for the second value.
    if (l.find(marca, p + novo.size()) != std::string::npos) linhas[w++] = linhas[r];
  }
  linhas.resize(w);
}

void TGerador::gtAjustarRegistros(std::string_view ID) {
  if (FLayoutArquivoTXT.Vazio()) return;
  const auto& layout = FLayoutArquivoTXT.Linhas();
  std::unordered_set<std::string_view> intocadas;
  std::vector<std::string> marcasTexto;
  for (const auto& l : layout) {
    if (l.find(kMarca) == std::string::npos) continue;
    intocadas.insert(l);
    // Markers as the layout gives them: from the first "|" to the next U+00A8.
    std::string_view resto(l);
    for (;;) {
      std::size_t p = resto.find('|');
      if (p == std::string_view::npos) break;
      std::size_t q = resto.find(kMarca, p);
      if (q == std::string_view::npos) break;
      marcasTexto.emplace_back(resto.substr(p, q + kMarca.size() - p));
      resto.remove_prefix(q + kMarca.size());
    }
  }
  std::unordered_set<std::string_view> marcas(marcasTexto.begin(), marcasTexto.end());

  std::vector<std::string> saida;
  saida.reserve(FLinhasTXT.size());
  std::vector<std::string_view> usadas;
  for (auto& linha : FLinhasTXT) {
    if (intocadas.count(linha)) continue;  // a record nothing was written to
    std::size_t pid = linha.find("^ID^");
    if (pid != std::string::npos && pid > 0) linha.replace(pid, 4, ID);
    // Unfilled markers become an empty field, the first of each name per line.
    if (linha.find(kMarca) != std::string::npos) {
      std::string nova;
      nova.reserve(linha.size());
      usadas.clear();
      std::size_t i = 0;
      while (i < linha.size()) {
        std::size_t q = linha.find(kMarca, i);
        if (q == std::string::npos) break;
        std::size_t p = linha.rfind('|', q);
        if (p != std::string::npos && p >= i) {
          std::string_view m(linha.data() + p, q + kMarca.size() - p);
          bool repetida = false;
          for (auto u : usadas) repetida = repetida || u == m;
          if (marcas.count(m) && !repetida) {
            usadas.push_back(m);
            nova.append(linha, i, p - i);
            nova.push_back('|');
            i = q + kMarca.size();
            continue;
          }
        }
        nova.append(linha, i, q + kMarca.size() - i);
        i = q + kMarca.size();
      }
      nova.append(linha, i, std::string::npos);
      linha.swap(nova);
    }
    // The "<ID>" prefix goes; record names such as C02A regain their lower-case
    // last letter (C02a), as the TXT format writes them.
    std::size_t gt = linha.find('>');
    if (gt != std::string::npos) {
      std::string_view resto = TrimView(std::string_view(linha).substr(gt + 1));
      std::string cortada(resto);
      std::size_t barra = cortada.find('|');
      std::size_t n = barra == std::string::npos ? 0 : barra;
      if (n > 2) {
        std::string_view nome(cortada.data(), n);
        char ult = nome.back();
        if (nome != "NOTA FISCAL" && !(ult >= '0' && ult <= '9') && ult >= 'A' && ult <= 'Z')
          cortada[n - 1] = char(ult + 32);
      }
      linha.swap(cortada);
    }
    saida.push_back(std::move(linha));
  }
  FLinhasTXT.swap(saida);
  FLinhasCRLF = FLinhasTXT.size();
  FMarcas.clear();
  FInicioLote.clear();
}

// ---------------------------------------------------------------------------
// Writing

void TInicioLista::Ler(const std::string& lista) {
  // Items as IniciaComItemLista reads them: what follows each "|" up to the
  // next one (or the end); text before the first "|" and empty items are none.
  FItens.clear();
  FPrimeiro.fill(false);
  std::string_view l(lista);
  for (std::size_t b = l.find('|'); b != std::string_view::npos;) {
    std::size_t e = l.find('|', b + 1);
    std::string_view item = l.substr(b + 1, (e == std::string_view::npos ? l.size() : e) - b - 1);
    if (!item.empty()) {
      FItens.emplace_back(item);
      FPrimeiro[static_cast<unsigned char>(item.front())] = true;
    }
    b = e;
  }
  FLida = lista;
  FValida = true;
}

bool TInicioLista::Inicia(const std::string& lista, std::string_view texto) {
  if (!FValida || FLida != lista) Ler(lista);
  if (FItens.empty()) return false;
  auto iniciaEm = [&](std::size_t p) {
    if (p >= texto.size() || !FPrimeiro[static_cast<unsigned char>(texto[p])]) return false;
    for (const std::string& item : FItens)
      if (texto.compare(p, item.size(), item) == 0) return true;
    return false;
  };
  if (iniciaEm(0)) return true;
  for (std::size_t q = texto.find('|'); q != std::string_view::npos; q = texto.find('|', q + 1))
    if (iniciaEm(q + 1)) return true;
  return false;
}

std::string TGerador::ListaDeAlertasTexto() const {
  std::string r;
  for (const auto& a : FListaDeAlertas) {
    r += a;
    r += "\r\n";
  }
  return r;
}

void TGerador::wAlerta(std::string_view ID, std::string_view TAG, std::string_view Descricao,
                       std::string_view Alerta) {
  if (TrimView(Alerta).empty()) return;
  std::string s = FOpcoes.FormatoAlerta;
  TrocarTodasOcorrencias(s, "%TAGNIVEL%", FTagNivel);
  TrocarTodasOcorrencias(s, "%TAG%", TAG);
  TrocarTodasOcorrencias(s, "%ID%", ID);
  TrocarTodasOcorrencias(s, "%MSG%", Alerta);
  TrocarTodasOcorrencias(s, "%DESCRICAO%", TrimView(Descricao));
  FListaDeAlertas.push_back(std::move(s));
}

void TGerador::MarcarPonto(TGeradorPontoXML& p) const {
  p.TamanhoXML = FArquivoFormatoXML.size();
  p.Alertas = FListaDeAlertas.size();
  p.TextoTrocado = FTextoTrocado;
  p.TagNivel = FTagNivel;
  p.FinsNivel = FFinsNivel;
  p.NiveisPorEntrada = FNiveisPorEntrada;
  p.IDNivel = FIDNivel;
  p.Prefixo = FPrefixo;
  p.IgnorarTagNivel = FIgnorarTagNivel;
  p.IgnorarTagIdentacao = FIgnorarTagIdentacao;
  p.Opcoes = FOpcoes;
}

bool TGerador::VoltarAoPonto(const TGeradorPontoXML& p) {
  if (p.TextoTrocado != FTextoTrocado || FArquivoFormatoXML.size() < p.TamanhoXML ||
      FListaDeAlertas.size() < p.Alertas || !FLayoutArquivoTXT.Vazio() || !FLinhasTXT.empty())
    return false;
  FArquivoFormatoXML.resize(p.TamanhoXML);
  FListaDeAlertas.resize(p.Alertas);
  FTagNivel = p.TagNivel;
  FFinsNivel = p.FinsNivel;
  FNiveisPorEntrada = p.NiveisPorEntrada;
  FIDNivel = p.IDNivel;
  FPrefixo = p.Prefixo;
  FIgnorarTagNivel = p.IgnorarTagNivel;
  FIgnorarTagIdentacao = p.IgnorarTagIdentacao;
  FOpcoes = p.Opcoes;
  return true;
}

// The path is text ("<a><b x=\"1\">"), and a group closes the first entry of its
// name in it. While no entry holds '<' or '>' of its own, every '<' in the text
// starts an entry and every '>' ends one: the entries' ends, kept apart, then
// say where each name stands without searching the text, and any change the
// text searches would make removes whole entries.
namespace {

// A plain loop: find_first_of looks the set up again for every character.
bool TemMarcacao(std::string_view s) {
  for (const char c : s)
    if (c == '<' || c == '>') return true;
  return false;
}

bool MesmoTexto(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

void TGerador::AbrirNivel(std::string_view texto) {
  AcrescentarMarca(FTagNivel, texto, ">");
  if (!FNiveisPorEntrada) return;
  if (TemMarcacao(texto)) FNiveisPorEntrada = false;
  else FFinsNivel.push_back(FTagNivel.size());
}

void TGerador::FecharNivel(std::string_view nome) {
  const auto inicio = [&](std::size_t k) { return k == 0 ? std::size_t(0) : FFinsNivel[k - 1]; };
  // Entry k without its '<' and '>'.
  const auto entrada = [&](std::size_t k) {
    return std::string_view(FTagNivel).substr(inicio(k) + 1, FFinsNivel[k] - inicio(k) - 2);
  };
  const auto tirar = [&](std::size_t k) {
    const std::size_t tam = FFinsNivel[k] - inicio(k);
    FTagNivel.erase(inicio(k), tam);
    FFinsNivel.erase(FFinsNivel.begin() + std::ptrdiff_t(k));
    for (std::size_t j = k; j < FFinsNivel.size(); ++j) FFinsNivel[j] -= tam;
  };
  if (FNiveisPorEntrada && !TemMarcacao(nome)) {
    if (nome.starts_with("det")) {
      // Item groups open with their number attribute: cut by the name's start.
      for (std::size_t k = 0; k < FFinsNivel.size(); ++k) {
        const std::string_view e = entrada(k);
        if (e.size() >= 3 && MesmoTexto(e.substr(0, 3), "det")) {
          FTagNivel.resize(inicio(k));
          FFinsNivel.resize(k);
          break;
        }
      }
      return;
    }
    for (std::size_t k = 0; k < FFinsNivel.size(); ++k) {
      if (MesmoTexto(entrada(k), nome)) {
        tirar(k);
        return;
      }
    }
    // Opened with attributes: its last entry goes too, or a writer that is
    // reused document after document would grow its path forever.
    for (std::size_t k = FFinsNivel.size(); k-- > 0;) {
      const std::string_view e = entrada(k);
      if (e.size() > nome.size() && e[nome.size()] == ' ' && MesmoTexto(e.substr(0, nome.size()), nome)) {
        tirar(k);
        return;
      }
    }
    return;
  }

  // The path searched as text: a name with '<' or '>' can span entries.
  if (nome.starts_with("det")) {
    std::size_t p = FTagNivel.find("<det");
    if (p != std::string::npos) FTagNivel.resize(p);
  } else {
    FChave.assign("<");
    FChave.append(nome);
    FChave.push_back('>');
    std::size_t p = FTagNivel.find(FChave);
    if (p != std::string::npos) {
      FTagNivel.erase(p, FChave.size());
    } else {
      FChave.back() = ' ';
      p = FTagNivel.rfind(FChave);
      std::size_t f = p == std::string::npos ? p : FTagNivel.find('>', p);
      if (f != std::string::npos) FTagNivel.erase(p, f + 1 - p);
    }
  }
  if (FNiveisPorEntrada) {
    // Whole entries went: their ends are read again from the text.
    FFinsNivel.clear();
    for (std::size_t p = FTagNivel.find('>'); p != std::string::npos; p = FTagNivel.find('>', p + 1))
      FFinsNivel.push_back(p + 1);
  } else if (FTagNivel.empty()) {
    FNiveisPorEntrada = true;
    FFinsNivel.clear();
  }
}

void TGerador::EscreverNivel() {
  int n = FOpcoes.TamanhoIdentacao * FOpcoes.FNivelIdentacao;
  if (n > 0) FArquivoFormatoXML.append(std::size_t(n), ' ');
}

void TGerador::wGrupo(std::string_view TAG, std::string_view ID, bool Identar) {
  // 1. The element text with the namespace prefix.
  const bool fechamento = TAG.starts_with('/');
  std::string_view texto = TAG;
  if (!FPrefixo.empty()) {
    FNome.clear();
    if (fechamento) {
      FNome.push_back('/');
      FNome += FPrefixo;
      FNome.append(TAG.substr(1));
    } else {
      FNome += FPrefixo;
      FNome.append(TAG);
    }
    texto = FNome;
  }
  // Validating only: the path and the level follow the document, nothing is output.
  const bool escreve = !FOpcoes.SomenteValidar;

  if (escreve) gtNivel(ID);

  // 3. The first attribute feeds the TXT output.
  if (escreve && !FLayoutArquivoTXT.Vazio() &&
      (texto.find("=\"") != std::string_view::npos || texto.find("= \"") != std::string_view::npos)) {
    std::size_t b = texto.find(' ');
    std::size_t e = b == std::string_view::npos ? b : texto.find('=', b + 1);
    std::size_t q1 = texto.find('"');
    std::size_t q2 = q1 == std::string_view::npos ? q1 : texto.find('"', q1 + 1);
    std::string_view nome = (b != std::string_view::npos && e != std::string_view::npos)
                                ? texto.substr(b + 1, e - b - 1)
                                : std::string_view();
    std::string_view valor = (q1 != std::string_view::npos && q2 != std::string_view::npos)
                                 ? texto.substr(q1 + 1, q2 - q1 - 1)
                                 : std::string_view();
    gtCampo(nome, valor);
  }

  // 4. The path of open elements, for the alerts.
  if (!FListaNivel.Inicia(FIgnorarTagNivel, texto)) {
    if (!fechamento) {
      // A self-closing element is complete: it never stays open in the path.
      if (!texto.ends_with('/')) AbrirNivel(texto);
    } else {
      FecharNivel(texto.substr(1));
    }
  }

  // 5. Level before writing.
  if (Identar) {
    if (fechamento) --FOpcoes.FNivelIdentacao;
    if (FListaIdentacao.Inicia(FIgnorarTagIdentacao, texto)) --FOpcoes.FNivelIdentacao;
  }

  // 6. Output.
  if (escreve) {
    if (FOpcoes.IdentarXML) EscreverNivel();
    AcrescentarMarca(FArquivoFormatoXML, texto, FOpcoes.IdentarXML ? ">\r\n" : ">");
  }

  // 7. Level after writing.
  if (Identar && !fechamento) ++FOpcoes.FNivelIdentacao;
}

void TGerador::wCampo(TVURuTipoCampo Tipo, std::string_view ID, std::string_view TAG,
                      std::int16_t min, std::int16_t max, std::int16_t ocorrencias,
                      const TValorCampoRef& valor, std::string_view Descricao, bool ParseTextoXML,
                      std::string_view Atributo) {
  if (ocorrencias < 0) return;
  ID = TrimView(ID);
  Atributo = TrimView(Atributo);
  std::string_view nome = TrimView(TAG);
  if (!FPrefixo.empty()) {
    FNome.assign(FPrefixo);
    FNome.append(nome);
    nome = FNome;
  }

  // 3. Text by type, and whether the field counts as empty: built in FTexto,
  // or a text value as it stands.
  FTexto.clear();
  std::string_view texto;
  bool vazio = false;
  bool foraDaFaixa = false;
  int imin = min, imax = max;
  const int casas = CasasDecimais(Tipo);
  if (casas >= 0) {
    double v = 0;
    bool ok = valor.ComoReal(v);
    if (!ok) v = 0;
    const bool moeda = ok && valor.Tipo() == TTipoValorCampo::Moeda;
    const bool integral = moeda ? valor.Inteiro() % 10000 == 0 : std::trunc(v) == v;
    if (FOpcoes.SuprimirDecimais && integral) {
      if (moeda) AcrescentarDecimaisMoeda(FTexto, valor.Inteiro(), 0, FOpcoes.DecimalChar);
      else AcrescentarDecimais(FTexto, v, 0, FOpcoes.DecimalChar);
    } else if (moeda) {
      AcrescentarDecimaisMoeda(FTexto, valor.Inteiro(), casas, FOpcoes.DecimalChar);
    } else {
      AcrescentarDecimais(FTexto, v, casas, FOpcoes.DecimalChar);
    }
    if (!FOpcoes.SuprimirDecimais) {
      ++imin;
      ++imax;
    }
    PreencherZerosEsquerda(FTexto, imin);
    vazio = (moeda ? valor.Inteiro() == 0 : v == 0) && ocorrencias == 0;
    texto = FTexto;
  } else {
    switch (Tipo) {
      case tcStr:
      case tcStrOrig:
      case tcNumStr:
      case tcEsp: {
        // Keeping the accents keeps the text as typed, but a text field of the
        // schemas takes U+0020 to U+00FF only: what lies outside is made to fit
        // (the accent removal makes every text ASCII already).
        const bool ajustarFaixa = ParseTextoXML && !FOpcoes.RetirarAcentos;
        const std::string_view dado = valor.Texto();
        // A text that only needs trimming is read where it lies (never the
        // output itself, which grows under it); the others are worked on a copy.
        const bool naSaida = !dado.empty() && dado.data() >= FArquivoFormatoXML.data() &&
                             dado.data() < FArquivoFormatoXML.data() + FArquivoFormatoXML.size();
        if (valor.Tipo() == TTipoValorCampo::Texto && !ajustarFaixa && Tipo != tcNumStr && !naSaida) {
          texto = Tipo != tcStrOrig ? TrimView(dado) : dado;
        } else {
          valor.AcrescentarTexto(FTexto);
          if (ajustarFaixa) foraDaFaixa = !AjustarTextoFaixaLeiaute(FTexto);
          if (Tipo != tcStrOrig) {
            std::string_view a = TrimView(FTexto);
            if (a.size() != FTexto.size()) FTexto.assign(a);
          }
          if (Tipo == tcNumStr && !FTexto.empty()) PreencherZerosEsquerda(FTexto, imin);
          texto = FTexto;
        }
        vazio = texto.empty();
        if (Tipo == tcEsp && !TextoNumerico(texto)) wAlerta(ID, nome, Descricao, kMsgInvalido);
        break;
      }
      case tcInt: {
        std::int64_t v = 0;
        if (!valor.ComoInteiro(v)) v = 0;
        AcrescentarInteiro(FTexto, v);
        PreencherZerosEsquerda(FTexto, imin);
        vazio = v == 0 && ocorrencias == 0;
        texto = FTexto;
        break;
      }
      case tcDat:
      case tcDatCFe:
      case tcDatVcto:
      case tcDatHor:
      case tcDatHorCFe:
      case tcHor:
      case tcHorCFe: {
        PartesDataHora p = DecodificarDataHora(DataHoraDoValor(valor));
        switch (Tipo) {
          case tcDat:
            Acrescentar4(FTexto, p.ano); FTexto.push_back('-'); Acrescentar2(FTexto, p.mes);
            FTexto.push_back('-'); Acrescentar2(FTexto, p.dia);
            break;
          case tcDatCFe:
            Acrescentar4(FTexto, p.ano); Acrescentar2(FTexto, p.mes); Acrescentar2(FTexto, p.dia);
            break;
          case tcDatVcto:
            Acrescentar2(FTexto, p.dia); FTexto.push_back('/'); Acrescentar2(FTexto, p.mes);
            FTexto.push_back('/'); Acrescentar4(FTexto, p.ano);
            break;
          case tcDatHor:
            Acrescentar4(FTexto, p.ano); FTexto.push_back('-'); Acrescentar2(FTexto, p.mes);
            FTexto.push_back('-'); Acrescentar2(FTexto, p.dia); FTexto.push_back('T');
            Acrescentar2(FTexto, p.hora); FTexto.push_back(':'); Acrescentar2(FTexto, p.minuto);
            FTexto.push_back(':'); Acrescentar2(FTexto, p.segundo);
            break;
          case tcDatHorCFe:
            Acrescentar4(FTexto, p.ano); Acrescentar2(FTexto, p.mes); Acrescentar2(FTexto, p.dia);
            Acrescentar2(FTexto, p.hora); Acrescentar2(FTexto, p.minuto); Acrescentar2(FTexto, p.segundo);
            break;
          case tcHor:
            Acrescentar2(FTexto, p.hora); FTexto.push_back(':'); Acrescentar2(FTexto, p.minuto);
            FTexto.push_back(':'); Acrescentar2(FTexto, p.segundo);
            break;
          default:  // tcHorCFe
            Acrescentar2(FTexto, p.hora); Acrescentar2(FTexto, p.minuto); Acrescentar2(FTexto, p.segundo);
            break;
        }
        if (Tipo == tcHor || Tipo == tcHorCFe)
          vazio = p.hora == 0 && p.minuto == 0 && p.segundo == 0;
        else
          vazio = p.dias == 0;
        texto = FTexto;
        break;
      }
      case tcBoolStr: {
        bool b = false;
        if (!valor.ComoLogico(b)) b = false;
        FTexto.assign(b ? "true" : "false");
        vazio = false;
        texto = FTexto;
        break;
      }
      default: break;
    }
  }

  // 4. Alerts: sizes and occurrence, a later rule overriding an earlier one.
  const std::size_t tam = ContarCaracteres(texto);
  std::string_view msg;
  if (ocorrencias == 1 && vazio && imin > 0) msg = kMsgVazio;
  if (tam < std::size_t(imin > 0 ? imin : 0) && !texto.empty() && msg.empty()) msg = kMsgMenor;
  if (static_cast<long long>(tam) > imax) msg = kMsgMaior;
  if (!msg.empty()) {
    if (msg != kMsgVazio && !vazio) {
      std::string m(msg);
      m += " [";
      valor.AcrescentarTexto(m);
      m += "]";
      wAlerta(ID, nome, Descricao, m);
    } else {
      wAlerta(ID, nome, Descricao, msg);
    }
  }

  if (foraDaFaixa) {
    std::string m(kMsgForaDaFaixa);
    m += " [";
    valor.AcrescentarTexto(m);
    m += "]";
    wAlerta(ID, nome, Descricao, m);
  }

  // 5. Check only.
  if (FOpcoes.SomenteValidar) return;

  // 6. TXT output.
  if (!FLayoutArquivoTXT.Vazio()) gtCampo(nome, vazio ? std::string_view() : std::string_view(texto));

  // 8. XML output. A text of control characters that cleans to nothing is an
  // empty element, as it reads back: written with content, it would change on
  // the next writing. (Blanks alone keep their form: a padded value relies on it.)
  std::string_view limpo;
  if (ParseTextoXML && !vazio) {
    if (TextoLimpoXmlIgual(texto, FOpcoes.RetirarEspacos)) {
      limpo = texto;
    } else {
      FLimpo.clear();
      AcrescentarTextoLimpoXml(FLimpo, FOpcoes.RetirarEspacos, texto, FOpcoes.RetirarAcentos, true, FOpcoes.QuebraLinha);
      limpo = FLimpo;
      if (limpo.empty() && TemCaractereControle(texto)) vazio = true;
    }
  }
  std::string& x = FArquivoFormatoXML;
  if (ocorrencias == 1 && vazio) {
    if (FOpcoes.IdentarXML) {
      EscreverNivel();
      x.push_back('<');
      x.append(nome);
      if (FOpcoes.TagVaziaNoFormatoResumido) {
        x.append("/>");
      } else {
        x.append("></");
        x.append(nome);
        x.push_back('>');
      }
      x.append("\r\n");
    } else {
      x.push_back('<');
      x.append(nome);
      if (!Atributo.empty()) {
        x.push_back(' ');
        x.append(Atributo);
      }
      if (FOpcoes.TagVaziaNoFormatoResumido) {
        x.append("/>");
      } else {
        x.append("></");
        x.append(nome);
        x.push_back('>');
      }
    }
  } else if (ocorrencias == 1 || !vazio) {
    if (FOpcoes.IdentarXML) EscreverNivel();
    const std::string_view conteudo = ParseTextoXML ? limpo : texto;
    const std::string_view fim = FOpcoes.IdentarXML ? ">\r\n" : ">";
    if (Atributo.empty()) {
      AcrescentarElemento(x, nome, conteudo, fim);
    } else {
      AcrescentarMarca(x, nome, " ");
      x.append(Atributo);
      x.push_back('>');
      x.append(conteudo);
      x.append("</");
      x.append(nome);
      x.append(fim);
    }
  }
}

void TGerador::wCampoCNPJCPF(std::string_view ID1, std::string_view ID2, std::string_view CNPJCPF,
                             bool obrigatorio, bool PreencheZeros) {
  std::string num = FiltrarDigitos(CNPJCPF);
  std::size_t n = num.size();
  const std::int16_t oc = obrigatorio ? 1 : 0;
  if (n >= 1 && n <= 11) {
    if (PreencheZeros && n != 11) {
      num.insert(0, 11 - n, '0');
      n = 11;
    }
    wCampo(tcStr, ID2, "CPF", 0, 11, oc, num);
    if (!CPFValido(num)) wAlerta(ID2, "CPF", "CPF", kMsgInvalido);
  } else {
    if (PreencheZeros && n != 14 && (obrigatorio || !num.empty())) {
      // Padded on the left, a longer number cut to its first 14 digits.
      if (n < 14) num.insert(0, 14 - n, '0');
      else num.resize(14);
      n = 14;
    }
    wCampo(tcStr, ID1, "CNPJ", 0, 14, oc, num);
    if (n > 0 && !CNPJValido(num)) wAlerta(ID1, "CNPJ", "CNPJ", kMsgInvalido);
  }
  if (n != 0 && n != 11 && n != 14) {
    std::string id(ID1);
    id += '-';
    id += ID2;
    wAlerta(id, "CNPJ-CPF", "CNPJ/CPF", kMsgInvalido);
  }
}

void TGerador::wCampoCNPJ(std::string_view ID, std::string_view CNPJ, int cPais, bool obrigatorio) {
  const std::int16_t oc = obrigatorio ? 1 : 0;
  if (cPais == 1058) {
    std::string num = FiltrarDigitos(CNPJ);
    wCampo(tcEsp, ID, "CNPJ", 14, 14, oc, num, "CNPJ(MF)");
    if (!CNPJValido(num)) wAlerta(ID, "CNPJ", "CNPJ(MF)", kMsgInvalido);
  } else {
    wCampo(tcStr, ID, "CNPJ", 0, 0, oc, "");
  }
}

void TGerador::wCampoCPF(std::string_view ID, std::string_view CPF, int cPais, bool obrigatorio) {
  const std::int16_t oc = obrigatorio ? 1 : 0;
  if (cPais == 1058) {
    std::string num = FiltrarDigitos(CPF);
    wCampo(tcEsp, ID, "CPF", 11, 11, oc, num, "CPF");
    if (!CPFValido(num)) wAlerta(ID, "CPF", "CPF", kMsgInvalido);
  } else {
    wCampo(tcStr, ID, "CPF", 0, 0, oc, "");
  }
}

bool TGerador::SalvarArquivo(const std::string& CaminhoArquivo, TVURuFormatoGravacao FormatoGravacao) {
  std::string txt;
  const std::string* texto = &FArquivoFormatoXML;
  if (FormatoGravacao == fgTXT) {
    txt = ArquivoFormatoTXT();
    texto = &txt;
  }
  std::ofstream f(CaminhoArquivo, std::ios::binary | std::ios::trunc);
  if (!f) throw EFCreateError("Não foi possível criar o arquivo \"" + CaminhoArquivo + "\".");
  f.write(texto->data(), std::streamsize(texto->size()));
  f.close();
  if (!f) throw EFCreateError("Não foi possível gravar o arquivo \"" + CaminhoArquivo + "\".");
  return true;
}

// ---------------------------------------------------------------------------
// Signature

void TSignature::Clear() {
  URI.clear();
  DigestValue.clear();
  SignatureValue.clear();
  X509Certificate.clear();
}

void TSignature::Assign(const TSignature& Source) {
  if (&Source == this) return;
  URI = Source.URI;
  DigestValue = Source.DigestValue;
  SignatureValue = Source.SignatureValue;
  X509Certificate = Source.X509Certificate;
}

bool TSignature::GerarXML() {
  // The answer is about this element: alerts of an earlier one would make
  // every later answer false (and keep each certificate quoted forever).
  Gerador.ListaDeAlertas().clear();
  Gerador.SetArquivoFormatoXML(std::string());
  Gerador.Opcoes().TagVaziaNoFormatoResumido = false;
  // Siblings that follow a self-closing element keep their level.
  Gerador.FIgnorarTagIdentacao =
      "|Reference URI|SignatureMethod|Transform Algorithm=\"http://www.w3.org/TR|/Transforms|/Reference|";

  Gerador.wGrupo("Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"", "", true);
  Gerador.wGrupo("SignedInfo", "", true);
  Gerador.wGrupo(
      "CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/", "", true);
  Gerador.wGrupo("SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/", "", true);
  std::string ref = "Reference URI=\"";
  ref += URI;
  ref += '"';
  Gerador.wGrupo(ref, "", true);
  Gerador.wGrupo("Transforms", "", true);
  Gerador.wGrupo("Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/", "", true);
  Gerador.wGrupo("Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/", "", true);
  Gerador.wGrupo("/Transforms", "", true);
  Gerador.wGrupo("DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/", "", true);
  Gerador.wCampo(tcStr, "XS17", "DigestValue", 0, 999, 1, EscaparTextoXml(DigestValue), "Digest Value", false);
  Gerador.wGrupo("/Reference", "", true);
  Gerador.wGrupo("/SignedInfo", "", true);
  Gerador.wCampo(tcStr, "XS18", "SignatureValue", 0, 999, 1, EscaparTextoXml(SignatureValue), "Signature Value", false);
  Gerador.wGrupo("KeyInfo", "", true);
  Gerador.wGrupo("X509Data", "", true);
  Gerador.wCampo(tcStr, "XS21", "X509Certificate", 0, 999, 1, EscaparTextoXml(X509Certificate), "X509 Certificate", false);
  Gerador.wGrupo("/X509Data", "", true);
  Gerador.wGrupo("/KeyInfo", "", true);
  Gerador.wGrupo("/Signature", "", true);
  return Gerador.ListaDeAlertas().empty();
}
