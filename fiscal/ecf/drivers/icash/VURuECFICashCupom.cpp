// The ICash receipt, non-fiscal voucher, cash in and out, reports, readings
// and tables.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

#include "VURuECFCampos.h"
#include "VURuECFICash.h"
#include "VURuECFICashQuadro.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace icash_cupom {

std::string Texto(const std::string& T, int Largura) { return CompletarDireita(InicioTexto(T, Largura), Largura); }
std::string Maiusculas(std::string T) {
  for (char& c : T) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return T;
}
std::vector<std::string> Linhas(const AnsiString& Texto) {
  TStringList l;
  l.SetText(AjustarTextoColunas(Texto, 48, 8));
  return l.Lines;
}

}  // namespace icash_cupom

using vuruecfcampos::Campo;
using icash_cupom::Texto;

std::string TVURuECFICash::Fixo(double Valor, double Fator, int Largura) {
  return Digitos(static_cast<std::int64_t>(ArredondarMeioPar(Valor * Fator, 0)), Largura);
}

void TVURuECFICash::EnviaConsumidor() {
  TVURuECFConsumidor& c = Consumidor();
  if (c.GetEnviado() || Trim(c.GetDocumento()).empty()) return;
  Envia("2C" + Texto(c.GetNome(), 30) + Texto(c.GetEndereco(), 79) + icash::CampoDocumento(c.GetDocumento()), 5);
  c.SetEnviado(true);
}

void TVURuECFICash::FechaTexto(const AnsiString& Observacao, const std::string& Texto, const std::string& Fim) {
  const std::vector<std::string> linhas = icash_cupom::Linhas(Observacao);
  if (!linhas.empty()) Envia(Texto + icash::BlocoLinhas(linhas, 0), 6);
  if (linhas.size() > 4) Envia(Texto + icash::BlocoLinhas(linhas, 4), 6);
  EnviaConsumidor();
  Envia(Fim, 5);
}

// ---- Receipt ----

void TVURuECFICash::AbreCupom() {
  ReiniciaAvisoPoucoPapel();
  Envia("200", 10);
  EnviaConsumidor();
}

void TVURuECFICash::VendeItem(const std::string& Codigo, const std::string& Descricao, const std::string& AliquotaECF,
                              double Qtd, double ValorUnitario, double ValorDescontoAcrescimo,
                              const std::string& Unidade, const std::string& TipoDescontoAcrescimo,
                              const std::string& DescontoAcrescimo, int /*CodDepartamento*/) {
  if (Qtd > 9999) throw EVURuECFCMDInvalido(TextoNativo("Quantidade deve ser inferior a 9999."));
  const int casas = ValorUnitario != ArredondarPara(ValorUnitario, -2) ? 3 : 2;
  const AnsiString r = Envia("21" + Texto(Codigo, 14) + Texto(Descricao, 28) + Fixo(Qtd, 1000, 7) + Texto(Unidade, 3) +
                                 Fixo(ValorUnitario, std::pow(10.0, casas), 8) + std::to_string(casas) + AliquotaECF,
                             7);
  if (ValorDescontoAcrescimo <= 0) return;
  const int item = static_cast<int>(InteiroResposta(Campo(r, 1, 3)));
  const bool desconto = DescontoAcrescimo == "D";
  const std::string bloco = TipoDescontoAcrescimo == "%"
                                ? (desconto ? "1" : "3") + Fixo(ValorDescontoAcrescimo, 100, 4) + std::string(12, '0')
                                : (desconto ? "2" : "4") + std::string("0000") + Fixo(ValorDescontoAcrescimo, 100, 12);
  Envia("26" + bloco + Digitos(item, 3), 4);
}

void TVURuECFICash::SubtotalizaCupom(double DescontoAcrescimo, const AnsiString& /*MensagemRodape*/) {
  if (DescontoAcrescimo == 0) return;
  Envia("27" + std::string(DescontoAcrescimo < 0 ? "2" : "4") + "0000" + Fixo(std::fabs(DescontoAcrescimo), 100, 12));
}

void TVURuECFICash::EfetuaPagamento(const std::string& CodFormaPagto, double Valor, const AnsiString& /*Observacao*/,
                                    bool /*ImprimeVinculado*/, int /*CodMeioPagamento*/) {
  Envia("22" + CodFormaPagto + Fixo(Valor, 100, 13));
}

void TVURuECFICash::FechaCupom(const AnsiString& Observacao, int /*IndiceBMP*/) { FechaTexto(Observacao, "23", "17"); }

void TVURuECFICash::CancelaCupom(int /*NumCOOCancelar*/) {
  if (GetEstado() == estLivre)
    Envia("2A", 20);
  else
    Envia("29", 8);
}

void TVURuECFICash::CancelaItemVendido(int NumItem) { Envia("25" + Digitos(NumItem, 3), 10); }

// ---- Non-fiscal voucher, cash in and out ----

void TVURuECFICash::AbreNaoFiscal(const std::string& CPF_CNPJ, const std::string& /*Nome*/,
                                  const std::string& /*Endereco*/) {
  TVURuECFConsumidor& c = Consumidor();
  if (!Trim(CPF_CNPJ).empty()) c.AtribuiConsumidor(Trim(CPF_CNPJ), c.GetNome(), c.GetEndereco());
  Envia("30", 10);
  EnviaConsumidor();
}

void TVURuECFICash::RegistraItemNaoFiscal(const std::string& CodCNF, double Valor, const AnsiString& /*Obs*/) {
  Envia("31" + Fixo(Valor, 100, 12) + CodCNF);
}

void TVURuECFICash::SubtotalizaNaoFiscal(double DescontoAcrescimo, const AnsiString& /*MensagemRodape*/) {
  if (DescontoAcrescimo == 0) return;
  Envia("37" + std::string(DescontoAcrescimo < 0 ? "2" : "4") + "0000" + Fixo(std::fabs(DescontoAcrescimo), 100, 12));
}

void TVURuECFICash::EfetuaPagamentoNaoFiscal(const std::string& CodFormaPagto, double Valor,
                                             const AnsiString& /*Observacao*/, bool /*ImprimeVinculado*/) {
  Envia("32" + CodFormaPagto + Fixo(Valor, 100, 13));
}

void TVURuECFICash::FechaNaoFiscal(const AnsiString& Observacao, int /*IndiceBMP*/) {
  FechaTexto(Observacao, "33", "18");
}

void TVURuECFICash::CancelaNaoFiscal() { Envia(GetEstado() == estNaoFiscal ? "38" : "39", 16); }

void TVURuECFICash::Sangria(double Valor, const AnsiString& Obs, const std::string& DescricaoCNF,
                            const std::string& DescricaoFPG, int /*IndiceBMP*/) {
  TVURuECFComprovanteNaoFiscal* cnf = nullptr;
  TVURuECFComprovantesNaoFiscais& cnfs = ComprovantesNaoFiscais();
  for (int i = 0; i < cnfs.Count() && !cnf; ++i)
    if (icash_cupom::Maiusculas(cnfs[i]->Descricao) == icash_cupom::Maiusculas(DescricaoCNF)) cnf = cnfs[i];
  if (!cnf)
    throw EVURuECFErro(
        TextoNativo("Não existe nenhum Comprovante Não Fiscal cadastrado como: \"" + DescricaoCNF + "\""));
  TVURuECFFormaPagamento* fpg = nullptr;
  TVURuECFFormasPagamento& fpgs = FormasPagamento();
  for (int i = 0; i < fpgs.Count() && !fpg; ++i)
    if (icash_cupom::Maiusculas(fpgs[i]->Descricao) == icash_cupom::Maiusculas(DescricaoFPG)) fpg = fpgs[i];
  if (!fpg)
    throw EVURuECFErro(
        TextoNativo("Não existe nenhuma Forma de Pagamento cadastrada como: \"" + DescricaoFPG + "\""));
  Envia("41" + cnf->Indice + fpg->Indice + Fixo(Valor, 100, 13) + icash::BlocoLinhas(icash_cupom::Linhas(Obs), 0),
        15);
}

void TVURuECFICash::Suprimento(double Valor, const AnsiString& Obs, const std::string& DescricaoCNF,
                               const std::string& DescricaoFPG, int IndiceBMP) {
  const std::string cnf =
      icash_cupom::Maiusculas(Trim(DescricaoCNF)) == "SUPRIMENTO" ? "FUNDO DE CAIXA" : DescricaoCNF;
  Sangria(Valor, Obs, cnf, DescricaoFPG, IndiceBMP);
}

// ---- Drawer, readings, reports ----

void TVURuECFICash::AbreGaveta() { Envia("45"); }
void TVURuECFICash::LeituraX() { Envia("510", 50); }

void TVURuECFICash::LeDump(const AnsiString& Comando, TStringList& Linhas) {
  fsLeDadosSerial = true;
  AnsiString r = Envia(Comando, 20);
  std::replace(r.begin(), r.end(), '\0', ' ');
  Linhas.SetText(r);
}

void TVURuECFICash::LeituraXSerial(TStringList& Linhas) { LeDump("650", Linhas); }

void TVURuECFICash::ReducaoZ(TDateTime DataHora) {
  std::string ajuste = "00";
  if (DataHora != 0) {
    const TDateTime ecf = GetDataHora();
    const int s = std::min(5, static_cast<int>(std::fabs(ecf - DataHora) * 86400.0 + 1e-6));
    if (s > 0) ajuste = std::string(DataHora <= ecf ? "1" : "0") + std::to_string(s);
  }
  Envia("72" + ajuste, 50);
}

void TVURuECFICash::AbreRelatorioGerencial(int /*Indice*/) { Envia("5601", 50); }
void TVURuECFICash::LinhaRelatorioGerencial(const AnsiString& Linha, int /*IndiceBMP*/) {
  ImprimeLinhaALinha(Linha, "570");
}

void TVURuECFICash::AbreCupomVinculado(const std::string& COO, const std::string& CodFormaPagto,
                                       const std::string& /*CodComprovanteNaoFiscal*/, double Valor) {
  Envia("47" + CodFormaPagto + "01" + Fixo(Valor, 100, 13) + COO);
}
void TVURuECFICash::LinhaCupomVinculado(const AnsiString& Linha) { ImprimeLinhaALinha(Linha, "420"); }

void TVURuECFICash::FechaRelatorio() {
  if (GetEstado() != estRelatorio) return;
  Envia(fsST1 == 'B' ? "58" : "43");
}

void TVURuECFICash::PulaLinhas(int NumLinhas) { Envia("44" + Digitos(std::clamp(NumLinhas, 0, 99), 2)); }

void TVURuECFICash::MudaHorarioVerao() { Envia("71", 3); }
void TVURuECFICash::MudaHorarioVerao(bool EHorarioVerao) {
  if (EHorarioVerao != GetHorarioVerao()) MudaHorarioVerao();
}

void TVURuECFICash::LeituraMemoriaFiscal(TDateTime DataInicial, TDateTime DataFinal, bool Simplificada) {
  const int dias = static_cast<int>(std::fabs(std::trunc(DataFinal) - std::trunc(DataInicial)));
  Envia("55" + FormatDateTime("ddmmyyyy", DataInicial, FormatoBrasileiro()) +
            FormatDateTime("ddmmyyyy", DataFinal, FormatoBrasileiro()) + (Simplificada ? "1" : "0"),
        dias + 60);
}

void TVURuECFICash::LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool Simplificada) {
  Envia("54" + Digitos(ReducaoInicial, 4) + Digitos(ReducaoFinal, 4) + (Simplificada ? "1" : "0"),
        ReducaoFinal - ReducaoInicial + 60);
}

void TVURuECFICash::LeituraMemoriaFiscalSerial(TDateTime, TDateTime, TStringList& Linhas, bool) {
  LeDump("660", Linhas);
}
void TVURuECFICash::LeituraMemoriaFiscalSerial(int, int, TStringList& Linhas, bool) {
  LeituraMemoriaFiscalSerial(Now(), Now(), Linhas, false);
}

void TVURuECFICash::IdentificaOperador(const std::string& Nome) {
  if (icash_cupom::Maiusculas(Trim(Envia("67090"))) != icash_cupom::Maiusculas(Trim(Nome)))
    Envia("70" + Texto(Nome, 10));
}

// ---- Tables ----

void TVURuECFICash::CarregaAliquotas() {
  TVURuECFClass::CarregaAliquotas();
  try {
    for (int n = 0; n <= 16; ++n) {
      const AnsiString r = Envia("67" + InteiroComZeros(n + 19, 3));
      const char tipo = r.empty() ? ' ' : r[0];
      if (tipo != 'T' && tipo != 'S') continue;
      auto a = std::make_unique<TVURuECFAliquota>();
      a->Indice = std::string(1, tipo) + InteiroComZeros(n + 1, 2);
      a->Aliquota = NumeroResposta(Trim(Campo(r, 2, 5)), 2, ',');
      a->SetTipo(tipo);
      a->Total = Centavos(r, 8, 13);
      fpAliquotas->Add(a.release());
    }
  } catch (...) {
    fpAliquotas.reset();
    throw;
  }
}

TVURuECFAliquota* TVURuECFICash::AchaICMSAliquota(std::string& AliquotaICMS) {
  std::string t = AliquotaICMS;
  if (t.rfind("TT", 0) == 0) t.erase(0, 1);
  // F1, I1 and N1 are the ICMS totalizers; the printer has no ISSQN ones.
  if (const char k = vuruecf::LetraNaoTributadoSoICMS(t, fpModeloStr)) {
    AliquotaICMS = CompletarDireita(std::string(1, k) + "1", 7);
    return nullptr;
  }
  const char k = t.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(t[0])));
  if (k == 'S' || k == 'T') t = std::string("T") + k + ZerosEsquerda(t.substr(1, 2), 2);
  TVURuECFAliquota* a = TVURuECFClass::AchaICMSAliquota(t);
  if (a) AliquotaICMS = std::string(1, a->GetTipo()) + FormatFloat("00.00", a->Aliquota, FormatoBrasileiro()) + "%";
  return a;
}

void TVURuECFICash::ProgramaAliquota(double, char, const std::string&) {
  throw EVURuECFErro(TextoNativo("ECF " + fpModeloStr + " só permite programação de Aliquotas" +
                                 " em Estado de Intervenção técnica."));
}

void TVURuECFICash::CarregaFormasPagamento() {
  TVURuECFClass::CarregaFormasPagamento();
  try {
    for (int n = 1; n <= 10; ++n) {
      const AnsiString r = Envia("67" + InteiroComZeros(n + 64, 3));
      const std::string d = Trim(Campo(r, 16, 15));
      if (d.empty()) continue;
      auto f = std::make_unique<TVURuECFFormaPagamento>();
      f->Indice = InteiroComZeros(n, 2);
      f->Descricao = d;
      f->Total = Centavos(r, 1, 14);
      f->PermiteVinculado = Campo(r, 31, 1) == "1";
      fpFormasPagamentos->Add(f.release());
    }
  } catch (...) {
    fpFormasPagamentos.reset();
    throw;
  }
}

void TVURuECFICash::ProgramaFormaPagamento(std::string& Descricao, bool PermiteVinculado,
                                           const std::string& Posicao) {
  std::string pos = Posicao;
  if (Trim(pos).empty()) {
    CarregaFormasPagamento();
    pos = InteiroComZeros(ListaFormasPagamento()->Count() + 1, 2);
  }
  Envia("0A" + pos + Texto(Descricao, 15) + (PermiteVinculado ? "1" : "0"));
  CarregaFormasPagamento();
}

void TVURuECFICash::CarregaComprovantesNaoFiscais() {
  TVURuECFClass::CarregaComprovantesNaoFiscais();
  try {
    for (int n = 1; n <= 20; ++n) {
      const AnsiString r = Envia("67" + InteiroComZeros(n + 44, 3));
      const std::string d = Trim(Campo(r, 19, 15));
      if (d.empty()) continue;
      auto c = std::make_unique<TVURuECFComprovanteNaoFiscal>();
      c->Indice = InteiroComZeros(n, 2);
      c->Descricao = d;
      c->Total = Centavos(r, 1, 13);
      c->Contador = Trim(Campo(r, 15, 4)).empty() ? 0 : static_cast<int>(InteiroResposta(Campo(r, 15, 4)));
      fpComprovantesNaoFiscais->Add(c.release());
    }
  } catch (...) {
    fpComprovantesNaoFiscais.reset();
    throw;
  }
}

void TVURuECFICash::ProgramaComprovanteNaoFiscal(std::string& Descricao, const std::string& Tipo,
                                                 const std::string& Posicao) {
  std::string pos = Posicao;
  if (Trim(pos).empty()) {
    CarregaComprovantesNaoFiscais();
    pos = InteiroComZeros(ListaComprovantesNaoFiscais()->Count() + 1, 2);
  }
  const std::string tipo = Tipo.empty() ? "+" : Tipo;
  Envia("09" + pos + (tipo == "+" ? "1" : "2") + Texto(Descricao, 15));
}
