// The Quattro printer's tables: tax rates, payment forms and non-fiscal
// vouchers; loading, totals, look-up and programming.

#include <algorithm>

#include "VURuECFQuattro.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

bool TVURuECFQuattro::JuntaTabela(const std::vector<quattro::TrechoTabela>& Trechos, AnsiString& Texto) {
  Texto.clear();
  for (const quattro::TrechoTabela& t : Trechos) {
    const AnsiString r = EnviaComando(t.Comando);
    if (!quattro::Comeca(r, ".+T")) return false;
    Texto += quattro::CampoBrancos(r, t.Posicao, t.Tamanho);
  }
  return true;
}

AnsiString TVURuECFQuattro::JuntaTotais(const std::vector<quattro::TrechoTabela>& Trechos) {
  AnsiString texto;
  for (const quattro::TrechoTabela& t : Trechos) {
    const AnsiString r = EnviaComando(t.Comando);
    if (quattro::Comeca(r, ".+C")) texto += quattro::CampoBrancos(r, t.Posicao, t.Tamanho);
  }
  return texto;
}

// The printer places a programmed entry itself; until the list is read again
// the appended record takes the first index no loaded record has, so look-ups
// by index never find two.
template <typename L>
std::string TVURuECFQuattro::IndiceLivre(L* Lista, int Primeiro) {
  auto usado = [&](const std::string& Indice) {
    for (int i = 0; i < Lista->Count(); ++i)
      if ((*Lista)[i]->Indice == Indice) return true;
    return false;
  };
  // A full table goes on past its end rather than repeat an index.
  int n = Primeiro;
  while (usado(InteiroComZeros(n, 2)) && n < 99) ++n;
  return InteiroComZeros(n, 2);
}

namespace quattro {
namespace {
// The table entry an Indice names (its digits); 0 when it names none.
int EntradaDoIndice(const std::string& Digitos) {
  int n = 0;
  return TryStrToInt(Trim(Digitos), n) && n > 0 ? n : 0;
}
}  // namespace
}  // namespace quattro

// ---- Rates ----

void TVURuECFQuattro::CarregaAliquotas() {
  AnsiString texto;
  JuntaTabela(quattro::kAliquotas, texto);
  TVURuECFClass::CarregaAliquotas();
  for (int n = 1; n <= 15; ++n) {
    const AnsiString reg = quattro::Bloco(texto, 16, n);
    if ((reg[0] != 'T' && reg[0] != 'S') || quattro::Inteiro(quattro::Campo(reg, 2, 2)) <= 0) continue;
    auto* a = new TVURuECFAliquota;
    a->Indice = reg.substr(0, 3);
    a->Aliquota = quattro::Inteiro(quattro::Campo(reg, 9, 4)) / 100.0;
    if (reg[0] == 'S') a->SetTipo('S');
    fpAliquotas->Add(a);
  }
}

void TVURuECFQuattro::LerTotaisAliquota() {
  if (!fpAliquotas) CarregaAliquotas();
  const AnsiString texto = JuntaTotais(quattro::kTotaisAliquotas);
  // Each rate takes the block of its own entry (its index digits): the list
  // skips the empty entries, the printer's blocks do not.
  for (int i = 0; i < fpAliquotas->Count(); ++i) {
    TVURuECFAliquota* a = (*fpAliquotas)[i];
    const int entrada = quattro::EntradaDoIndice(a->Indice.substr(std::min<std::size_t>(1, a->Indice.size())));
    a->Total = entrada > 0 ? quattro::CampoDinheiro(quattro::Bloco(texto, 15, entrada), 4, 12) : 0;
  }
}

void TVURuECFQuattro::ProgramaAliquota(double Aliquota, char Tipo, const std::string& Posicao) {
  const std::string taxa = Digitos(static_cast<std::int64_t>(ArredondarMeioPar(Aliquota * 100, 0)), 4);
  const char tipo = Tipo == 's' || Tipo == 'S' ? 'S' : 'T';
  CarregaAliquotas();
  const std::string indice = std::string(1, tipo) + InteiroComZeros(EntradaNovaAliquota(Posicao, 15), 2);
  EnviaComando("33" + indice + taxa);
  AcrescentaAliquota(indice, Aliquota, tipo);
}

TVURuECFAliquota* TVURuECFQuattro::AchaICMSAliquota(std::string& AliquotaICMS) {
  std::string texto = AliquotaICMS;
  const std::string u = UpperCase(texto.substr(0, 2));
  if (u == "TT" || u == "SS") texto.erase(0, 1);
  // F, I and N are the ICMS totalizers; the printer has no ISSQN ones.
  if (const char k = vuruecf::LetraNaoTributadoSoICMS(texto, fpModeloStr)) {
    AliquotaICMS = std::string(1, k) + "  ";
    return nullptr;
  }
  const char k = texto.empty() ? '\0' : static_cast<char>(UpCase(texto[0]));
  if (k == 'S' || k == 'T') texto = std::string("T") + k + ZerosEsquerda(texto.substr(1, 2), 2);
  TVURuECFAliquota* r = TVURuECFClass::AchaICMSAliquota(texto);
  AliquotaICMS = texto;
  return r;
}

// ---- Payment forms ----

void TVURuECFQuattro::CarregaFormasPagamento() {
  AnsiString texto;
  JuntaTabela(quattro::kFormas, texto);
  TVURuECFClass::CarregaFormasPagamento();
  for (int n = 1; n <= 10; ++n) {
    const std::string d = BytesAnsiParaTexto(TrimRight(quattro::Bloco(texto, 15, n)));
    if (d.empty()) continue;
    auto* f = new TVURuECFFormaPagamento;
    f->Indice = InteiroComZeros(n, 2);
    f->Descricao = d;
    f->PermiteVinculado = d[0] == '$';
    fpFormasPagamentos->Add(f);
  }
}

void TVURuECFQuattro::LerTotaisFormaPagamento() {
  if (!fpFormasPagamentos) CarregaFormasPagamento();
  const AnsiString texto = JuntaTotais(quattro::kTotaisFormas);
  // Each form takes the block of its own number, as each rate does.
  for (int i = 0; i < fpFormasPagamentos->Count(); ++i) {
    TVURuECFFormaPagamento* f = (*fpFormasPagamentos)[i];
    const int entrada = quattro::EntradaDoIndice(f->Indice);
    f->Total = entrada > 0 ? quattro::CampoDinheiro(quattro::Bloco(texto, 16, entrada), 5, 12) : 0;
  }
}

void TVURuECFQuattro::ProgramaFormaPagamento(std::string& Descricao, bool PermiteVinculado, const std::string&) {
  Descricao = quattro::Ajusta((PermiteVinculado ? "$" : "") + Descricao, 15);
  EnviaComando("37" + Descricao);
  // A list not loaded yet gets the new form from the printer when it is.
  if (!fpFormasPagamentos) return;
  auto* f = new TVURuECFFormaPagamento;
  f->Indice = IndiceLivre(fpFormasPagamentos.get(), 1);
  f->Descricao = Descricao;
  f->PermiteVinculado = PermiteVinculado;
  fpFormasPagamentos->Add(f);
}

// ---- Non-fiscal vouchers ----

void TVURuECFQuattro::CarregaComprovantesNaoFiscais() {
  AnsiString texto;
  // Half a table is no table: the list stays as it was.
  if (!JuntaTabela(quattro::kComprovantes, texto)) return;
  TVURuECFClass::CarregaComprovantesNaoFiscais();
  for (int n = 1; n <= 20; ++n) {
    const std::string d = BytesAnsiParaTexto(Trim(quattro::Bloco(texto, 15, n)));
    if (d.empty() || d == std::string(15, '-')) continue;
    auto* c = new TVURuECFComprovanteNaoFiscal;
    c->Indice = InteiroComZeros(n + 10, 2);
    c->Descricao = d;
    fpComprovantesNaoFiscais->Add(c);
  }
}

void TVURuECFQuattro::LerTotaisComprovanteNaoFiscal() {
  if (!fpComprovantesNaoFiscais) CarregaComprovantesNaoFiscais();
  if (!fpComprovantesNaoFiscais) return;
  const AnsiString texto = JuntaTotais(quattro::kTotaisComprovantes);
  // Each voucher (numbered from 11) takes the record of its own entry, as
  // each rate does.
  for (int i = 0; i < fpComprovantesNaoFiscais->Count(); ++i) {
    TVURuECFComprovanteNaoFiscal* c = (*fpComprovantesNaoFiscais)[i];
    const int entrada = quattro::EntradaDoIndice(c->Indice) - 10;
    if (entrada <= 0) continue;
    const AnsiString b = quattro::Bloco(texto, 16, entrada);
    c->Contador = quattro::Inteiro(quattro::Campo(b, 1, 4));
    c->Total = quattro::CampoDinheiro(b, 5, 12);
  }
}

void TVURuECFQuattro::ProgramaComprovanteNaoFiscal(std::string& Descricao, const std::string& Tipo,
                                                    const std::string&) {
  std::string tipo = Trim(Tipo);
  if (tipo.empty()) tipo = "+";
  if (tipo != "&" && tipo != "+" && tipo != "-")
    throw EVURuECFErro(
        "Os Tipos válidos para Quattro são:\r\n&  Criaçao de um novo Grupo (Titulo)\r\n+  Entrada de Recursos\r\n"
        "-  Saida de Recursos");
  const std::string texto = quattro::Ajusta(tipo + Descricao, 15);
  EnviaComando("38N" + texto);
  if (!fpComprovantesNaoFiscais) return;
  auto* c = new TVURuECFComprovanteNaoFiscal;
  c->Indice = IndiceLivre(fpComprovantesNaoFiscais.get(), 11);
  c->Descricao = texto;
  fpComprovantesNaoFiscais->Add(c);
}
