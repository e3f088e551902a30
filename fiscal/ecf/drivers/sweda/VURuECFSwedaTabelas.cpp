// The Sweda printer's tables: tax rates, payment forms, managerial reports
// (MFD printers) and non-fiscal vouchers; loading, totals, look-up and
// programming.

#include "VURuECFSweda.h"
#include "VURuECFCampos.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace sweda {
namespace {
// A counter: digits only; a blank one (a slot never used) is 0.
int Contagem(const AnsiString& Campo) { return Trim(Campo).empty() ? 0 : static_cast<int>(vuruecf::Inteiro(Campo)); }
double Centavos(const AnsiString& Registro, int Posicao) {
  return ArredondarPara(CampoDinheiro(Registro, Posicao, 12), -2);
}
// Inserts Novo at the record position Posicao (1-based) of records of Tamanho
// bytes; beyond the text it is appended.
void InsereRegistro(AnsiString& Texto, const AnsiString& Novo, int Posicao, int Tamanho) {
  const std::size_t k = static_cast<std::size_t>(Tamanho) * static_cast<std::size_t>(Posicao - 1);
  Texto.insert(std::min(k, Texto.size()), Novo);
}
}  // namespace
}  // namespace sweda

// The replies of a table joined; each further one asked only while they are accepted.
void TVURuECFSweda::CarregaTexto(const std::vector<sweda::Trecho>& Trechos, AnsiString& Texto, bool& Completo,
                                 const char* Prefixo) {
  Texto.clear();
  Completo = true;
  for (const sweda::Trecho& t : Trechos) {
    const AnsiString r = EnviaComando(t.Comando);
    if (!sweda::Comeca(r, Prefixo)) {
      Completo = false;
      return;
    }
    Texto += sweda::CampoBrancos(r, t.Posicao, t.Tamanho);
  }
}

// Every reply of a totals table asked; one not accepted adds nothing.
AnsiString TVURuECFSweda::JuntaTotais(const std::vector<sweda::Trecho>& Trechos) {
  AnsiString texto;
  for (const sweda::Trecho& t : Trechos) {
    const AnsiString r = LeRegistro(t.Comando);
    if (!r.empty()) texto += sweda::CampoBrancos(r, t.Posicao, t.Tamanho);
  }
  return texto;
}

// ---- Rates ----

void TVURuECFSweda::CarregaAliquotas() {
  TVURuECFClass::CarregaAliquotas();
  try {
    const bool novas = GetVersaoSweda() >= swdB;
    AnsiString texto;
    bool completo = false;
    CarregaTexto(novas ? sweda::kAliquotasB : sweda::kAliquotasA, texto, completo);
    const int tamanho = novas ? 7 : 16;
    for (int i = 1; i <= 15; ++i) {
      const AnsiString reg = sweda::Registro(texto, tamanho, i);
      if (vuruecfcampos::CampoContador(sweda::Campo(reg, 2, 2)) <= 0 || (reg[0] != 'T' && reg[0] != 'S')) continue;
      auto* a = new TVURuECFAliquota;
      a->Indice = reg.substr(0, 3);
      a->Aliquota = vuruecf::Decimal(sweda::Campo(reg, novas ? 4 : 9, 4), 2);
      a->SetTipo(reg[0]);
      fpAliquotas->Add(a);
    }
  } catch (...) {
    fpAliquotas.reset();
    throw;
  }
}

void TVURuECFSweda::LerTotaisAliquota() {
  if (!fpAliquotas) CarregaAliquotas();
  if (GetVersaoSweda() < swdB) return;
  const AnsiString texto = JuntaTotais(sweda::kTotaisAliquotas);
  // Each rate takes the block of its own entry (its index digits): the list
  // skips the empty entries, the printer's blocks do not.
  for (int n = 0; n < fpAliquotas->Count(); ++n) {
    TVURuECFAliquota* a = (*fpAliquotas)[n];
    const int entrada = StrToIntDef(Trim(sweda::Campo(a->Indice, 2, 2)), 0);
    a->Total = entrada > 0 ? sweda::Centavos(sweda::Registro(texto, 15, entrada), 4) : 0;
  }
}

void TVURuECFSweda::ProgramaAliquota(double Aliquota, char Tipo, const std::string& Posicao) {
  const std::string taxa = InteiroComZeros(static_cast<std::int64_t>(ArredondarMeioPar(Aliquota * 100, 0)), 4);
  const char tipo = UpCase(Tipo) == 'S' ? 'S' : 'T';
  CarregaAliquotas();
  const std::string indice = std::string(1, tipo) + InteiroComZeros(EntradaNovaAliquota(Posicao, 15), 2);
  EnviaComando("33" + indice + taxa);
  AcrescentaAliquota(indice, Aliquota, tipo);
}

TVURuECFAliquota* TVURuECFSweda::AchaICMSAliquota(std::string& AliquotaICMS) {
  std::string texto = AliquotaICMS;
  if (texto.size() >= 2 && (texto.compare(0, 2, "TT") == 0 || texto.compare(0, 2, "SS") == 0))
    texto = Trim(texto.substr(1, 5));
  const std::string u = UpperCase(texto);
  const char k = u.empty() ? '\0' : u[0];
  // The ISSQN totalizers, written either way round ("SF" or "FS1"), and the
  // ICMS ones: no rate record behind them.
  if (k == 'S' && u.size() > 1 && (u[1] == 'F' || u[1] == 'N' || u[1] == 'I')) {
    AliquotaICMS = std::string(1, u[1]) + "S1";
    return nullptr;
  }
  if (k == 'F' || k == 'I' || k == 'N') {
    AliquotaICMS = u.size() > 1 && u[1] == 'S' ? std::string(1, k) + "S1" : std::string(1, k) + "  ";
    return nullptr;
  }
  if (k == 'S' || k == 'T') texto = std::string("T") + k + CompletarDireita(texto.substr(1, 2), 2);
  TVURuECFAliquota* r = TVURuECFClass::AchaICMSAliquota(texto);
  AliquotaICMS = texto;
  return r;
}

// ---- Payment forms ----

void TVURuECFSweda::CarregaFormasPagamento() {
  TVURuECFClass::CarregaFormasPagamento();
  const TVURuECFSwedaVersao v = GetVersaoSweda();
  AnsiString texto;
  if (v >= swdD) {
    bool completo = false;
    CarregaTexto(sweda::kFormasD, texto, completo);
  } else {
    auto flag = [](const AnsiString& r, int Posicao) {
      return static_cast<std::size_t>(Posicao) <= r.size() ? r.substr(static_cast<std::size_t>(Posicao - 1), 1)
                                                            : AnsiString("S");
    };
    const AnsiString r5 = EnviaComando("295");
    if (sweda::Comeca(r5, ".+T")) {
      const int f = v <= swdA ? 72 : 36;
      for (int k = 0; k < 3; ++k) texto += flag(r5, 81 + k) + sweda::CampoBrancos(r5, f + 15 * k, 15);
      const AnsiString r6 = EnviaComando("296");
      if (sweda::Comeca(r6, ".+T"))
        for (int k = 0; k < 7; ++k) texto += flag(r6, 113 + k) + sweda::CampoBrancos(r6, 8 + 15 * k, 15);
    }
  }
  for (int i = 1; i <= 20; ++i) {
    const AnsiString reg = TrimRight(sweda::Registro(texto, 16, i));
    const AnsiString descricao = reg.size() > 1 ? reg.substr(1, 15) : AnsiString();
    if (descricao.empty()) break;
    TVURuECFFormaPagamento* f = fpFormasPagamentos->New();
    f->Indice = InteiroComZeros(i, 2);
    f->Descricao = descricao;
    f->PermiteVinculado = reg[0] != 'N';
  }
}

void TVURuECFSweda::LerTotaisFormaPagamento() {
  if (!fpFormasPagamentos) CarregaFormasPagamento();
  if (GetVersaoSweda() < swdB) return;
  AnsiString texto = JuntaTotais(sweda::kTotaisFormas);
  if (fsVersaoSweda == swdST) {
    const AnsiString r = LeRegistro("27L");
    if (!r.empty()) {
      const AnsiString valores = sweda::CampoBrancos(r, 8, 120);
      for (int k = 0; k < 10; ++k) texto += "0000" + valores.substr(static_cast<std::size_t>(12 * k), 12);
    }
  }
  for (int j = 0; j < fpFormasPagamentos->Count(); ++j)
    (*fpFormasPagamentos)[j]->Total = sweda::Centavos(sweda::Registro(texto, 16, j + 1), 5);
}

void TVURuECFSweda::ProgramaFormaPagamento(std::string& Descricao, bool PermiteVinculado, const std::string& Posicao) {
  const TVURuECFSwedaVersao v = GetVersaoSweda();
  if (v < swdD) PermiteVinculado = true;
  const bool comFlag = v >= swdC;
  const AnsiString novo = (comFlag ? std::string(PermiteVinculado ? "S" : "N") : "") + CompletarDireita(Descricao, 15);
  AnsiString texto;
  if (v == swdST) {
    texto = novo;
  } else {
    CarregaFormasPagamento();
    if (comFlag)
      for (int i = 0; i < fpFormasPagamentos->Count(); ++i) {
        const TVURuECFFormaPagamento* f = (*fpFormasPagamentos)[i];
        texto += (f->PermiteVinculado ? "S" : "N") + CompletarDireita(f->Descricao, 15);
      }
    const int n = StrToIntDef(Trim(Posicao), 0);
    if (n >= 1 && n <= 10)
      sweda::InsereRegistro(texto, novo, n, comFlag ? 16 : 15);
    else
      texto += novo;
    if (texto.size() > (comFlag ? 160u : 150u))
      throw EVURuECFErro("Não há espaço para programar novas Formas de Pagamento");
  }
  EnviaComando("39" + texto);
  TVURuECFFormasPagamento& lista = FormasPagamento();
  TVURuECFFormaPagamento* f = lista.New();
  f->Indice = InteiroComZeros(lista.Count(), 2);
  f->Descricao = Descricao;
  f->PermiteVinculado = PermiteVinculado;
}

// ---- Managerial reports ----

void TVURuECFSweda::CarregaRelatoriosGerenciais() {
  TVURuECFClass::CarregaRelatoriosGerenciais();
  if (!fpMFD) return;
  try {
    AnsiString descricoes, contadores;
    bool completo = false;
    CarregaTexto(sweda::kRelatorios, descricoes, completo);
    CarregaTexto({{"27K", 8, 120}}, contadores, completo, ".+C");
    for (int i = 1; i <= 30; ++i) {
      const AnsiString bruto = sweda::Campo(descricoes, 15 * i - 14, 15);
      const std::string d = Trim(bruto);
      if (d.empty() || (bruto.size() > 1 && static_cast<unsigned char>(bruto[1]) == 0xFF)) continue;
      auto* r = new TVURuECFRelatorioGerencial;
      r->Indice = InteiroComZeros(i, 2);
      r->Descricao = d;
      r->Contador = sweda::Contagem(sweda::Campo(contadores, 4 * i - 3, 4));
      fpRelatoriosGerenciais->Add(r);
    }
  } catch (...) {
    fpRelatoriosGerenciais.reset();
    throw;
  }
}

void TVURuECFSweda::LerTotaisRelatoriosGerenciais() { CarregaRelatoriosGerenciais(); }

void TVURuECFSweda::ProgramaRelatorioGerencial(std::string& Descricao, const std::string& Posicao) {
  CarregaRelatoriosGerenciais();
  const std::string d = Trim(Descricao);
  int n = StrToIntDef(Trim(Posicao), -1);
  if (!fpMFD)
    throw EVURuECFErro("Impressoras sem MFD não suportam Programação de Relatórios Gerenciais");
  if (AchaRGDescricao(d, true, true)) throw EVURuECFErro("Relatório Gerencial (" + d + ") já existe.");
  if (n < 2 || n > 30) {
    n = 2;
    while (n <= 30 && AchaRGIndice(InteiroComZeros(n, 2))) ++n;
    if (n > 30) throw EVURuECFErro("Não há espaço para programar novos RGs");
  }
  EnviaComando("32" + CompletarDireita(d, 15));
  CarregaRelatoriosGerenciais();
}

// ---- Non-fiscal vouchers ----

void TVURuECFSweda::CarregaComprovantesNaoFiscais() {
  const bool novos = GetVersaoSweda() >= swdB;
  AnsiString texto;
  bool completo = false;
  CarregaTexto(novos ? sweda::kComprovantesB : sweda::kComprovantesA, texto, completo);
  // A table read only in part keeps the list there was.
  if (!completo) {
    if (!fpComprovantesNaoFiscais) TVURuECFClass::CarregaComprovantesNaoFiscais();
    return;
  }
  TVURuECFClass::CarregaComprovantesNaoFiscais();
  for (int i = 1; i <= (novos ? 50 : 20); ++i) {
    const std::string d = Trim(sweda::Registro(texto, 15, i));
    if (d.empty()) continue;
    auto* c = new TVURuECFComprovanteNaoFiscal;
    c->Indice = i == 1 ? "A " : i == 2 ? "B " : InteiroComZeros(i - 2, 2);
    c->Descricao = d;
    fpComprovantesNaoFiscais->Add(c);
  }
}

void TVURuECFSweda::LerTotaisComprovanteNaoFiscal() {
  if (!fpComprovantesNaoFiscais) CarregaComprovantesNaoFiscais();
  if (GetVersaoSweda() < swdB) return;
  const AnsiString texto = JuntaTotais(sweda::kTotaisComprovantes);
  // Each voucher numbered 01 on takes the record of its own number: the list
  // skips the empty slots, the printer's records do not.
  for (int i = 0; i < fpComprovantesNaoFiscais->Count(); ++i) {
    TVURuECFComprovanteNaoFiscal* c = (*fpComprovantesNaoFiscais)[i];
    const int numero = StrToIntDef(Trim(c->Indice), 0);
    if (numero <= 0) continue;
    const AnsiString reg = sweda::Registro(texto, 16, numero);
    c->Contador = sweda::Contagem(sweda::Campo(reg, 1, 4));
    c->Total = sweda::Centavos(reg, 5);
  }
}

TVURuECFComprovanteNaoFiscal* TVURuECFSweda::AchaCNFDescricao(const std::string& Descricao, bool BuscaExata,
                                                               bool IgnorarCase) {
  TVURuECFComprovantesNaoFiscais& lista = ComprovantesNaoFiscais();
  std::string alvo = Trim(Descricao);
  if (IgnorarCase) alvo = AnsiUpperCase(alvo);
  for (int i = 0; i < lista.Count(); ++i) {
    const std::string d = IgnorarCase ? AnsiUpperCase(lista[i]->Descricao) : lista[i]->Descricao;
    // The first character may be the voucher's type sign.
    for (std::size_t inicio : {std::size_t{0}, std::size_t{1}}) {
      if (inicio > d.size() || d.compare(inicio, alvo.size(), alvo) != 0) continue;
      if (!BuscaExata || d.substr(inicio) == alvo) return lista[i];
    }
  }
  return nullptr;
}

void TVURuECFSweda::ProgramaComprovanteNaoFiscal(std::string& Descricao, const std::string& Tipo,
                                                 const std::string& Posicao) {
  const std::string tipo = Trim(Tipo).empty() ? "+" : Tipo;
  if (tipo.size() != 1 || std::string("&+-").find(tipo) == std::string::npos)
    throw EVURuECFErro("Os Tipos válidos para Sweda são:\r\n&  Criaçao de um novo Grupo (Titulo)\r\n"
                       "+  Entrada de Recursos\r\n-  Saida de Recursos\r\n\r\n"
                       "Dentro de um Grupo (titulo) deve ter\r\napenas legendas de mesmo sinal");
  if (!fpComprovantesNaoFiscais) CarregaComprovantesNaoFiscais();
  AnsiString texto;
  int posicao = 0;
  if (GetVersaoSweda() < swdST) {
    for (int i = 2; i < fpComprovantesNaoFiscais->Count(); ++i)
      texto += CompletarDireita((*fpComprovantesNaoFiscais)[i]->Descricao, 15);
    const int n = StrToIntDef(Trim(Posicao), 0);
    posicao = n >= 1 && n <= 50 ? n : 0;
  }
  // The sign is the record's first byte: the record stays 15 bytes wide.
  const AnsiString novo = CompletarDireita(tipo + Descricao, 15);
  if (posicao > 0)
    sweda::InsereRegistro(texto, novo, posicao, 15);
  else
    texto += novo;
  if (texto.size() > 750) throw EVURuECFErro("Não há espaço para programar novos Comprovantes não Fiscais");
  EnviaComando("38N" + texto);
  // Read back, so each voucher has the index the printer's table gives it.
  CarregaComprovantesNaoFiscais();
}
