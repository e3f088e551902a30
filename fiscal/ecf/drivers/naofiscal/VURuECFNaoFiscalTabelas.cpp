// The emulation's tables as the contract's lists of rates, payment forms and
// non-fiscal voucher kinds, the programming of new entries, and the readings
// answered from the emulated memory. Nothing here prints.

#include "VURuECFNaoFiscal.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace naofiscal_tabelas {

std::string Posicao2(std::size_t i) { return InteiroComZeros(static_cast<std::int64_t>(i) + 1, 2); }

bool MesmaDescricao(const std::string& a, const std::string& b) {
  return UpperCase(Trim(a)) == UpperCase(Trim(b));
}

}  // namespace naofiscal_tabelas

using namespace naofiscal_tabelas;

// A change of the tables that cannot be stored is undone and reported: a
// table the caller believes programmed would be lost at the next start.
void TVURuECFNaoFiscal::SalvaOuRestaura() {
  try {
    SalvaEstado();
  } catch (...) {
    RestauraEstado();
    throw;
  }
}

void TVURuECFNaoFiscal::CarregaAliquotas() {
  TVURuECFClass::CarregaAliquotas();
  for (std::size_t i = 0; i < fsAliquotas.size(); ++i) {
    auto a = std::make_unique<TVURuECFAliquota>();
    a->Indice = Posicao2(i);
    a->Aliquota = fsAliquotas[i].Aliquota;
    a->Total = fsAliquotas[i].TotalDia;
    if (fsAliquotas[i].Iss) a->SetTipo('S');
    fpAliquotas->Add(a.release());
  }
}

TVURuECFAliquota* TVURuECFNaoFiscal::AchaICMSAliquota(std::string& AliquotaICMS) {
  // Positions 0 to 2 are the ICMS totalizers; the emulation keeps no ISSQN
  // ones.
  if (const char k = vuruecf::LetraNaoTributadoSoICMS(AliquotaICMS, fpModeloStr)) {
    AliquotaICMS = k == 'F' ? "01" : k == 'N' ? "02" : "03";
    return nullptr;
  }
  if (!AliquotaICMS.empty() && std::toupper(static_cast<unsigned char>(AliquotaICMS[0])) == 'T')
    AliquotaICMS = "T" + CompletarEsquerda(AliquotaICMS.substr(1, 2), 2, U'0');
  return TVURuECFClass::AchaICMSAliquota(AliquotaICMS);
}

void TVURuECFNaoFiscal::ProgramaAliquota(double Aliquota, char Tipo, const std::string&) {
  const bool iss = Tipo == 'S';
  for (const auto& a : fsAliquotas)
    if (a.Aliquota == Aliquota && a.Iss == iss) return;
  const bool servico = std::toupper(static_cast<unsigned char>(Tipo)) == 'S';
  GuardaEstado();
  fsAliquotas.push_back({Aliquota, servico, 0, FloatToStr(Aliquota, FormatoBrasileiro())});
  SalvaOuRestaura();
  if (fpAliquotas) {
    auto a = std::make_unique<TVURuECFAliquota>();
    a->Indice = InteiroComZeros(fpAliquotas->Count() + 1, 2);
    a->Aliquota = Aliquota;
    if (servico) a->SetTipo('S');
    fpAliquotas->Add(a.release());
  }
}

void TVURuECFNaoFiscal::CarregaFormasPagamento() {
  TVURuECFClass::CarregaFormasPagamento();
  for (const auto& f : fsFormasPagamento) {
    auto r = std::make_unique<TVURuECFFormaPagamento>();
    r->Indice = f.Indice;
    r->Descricao = f.Descricao;
    r->Total = f.TotalDia;
    r->PermiteVinculado = true;
    fpFormasPagamentos->Add(r.release());
  }
}

void TVURuECFNaoFiscal::ProgramaFormaPagamento(std::string& Descricao, bool PermiteVinculado, const std::string&) {
  for (const auto& f : fsFormasPagamento)
    if (MesmaDescricao(f.Descricao, Descricao)) return;
  Descricao = CompletarDireita(Descricao, 20);
  GuardaEstado();
  const std::string indice = Posicao2(fsFormasPagamento.size());
  fsFormasPagamento.push_back({Descricao, 0, indice});
  SalvaOuRestaura();
  if (fpFormasPagamentos) {
    auto r = std::make_unique<TVURuECFFormaPagamento>();
    r->Indice = indice;
    r->Descricao = Descricao;
    r->PermiteVinculado = PermiteVinculado;
    fpFormasPagamentos->Add(r.release());
  }
}

TVURuECFFormaPagamento* TVURuECFNaoFiscal::AchaFPGDescricao(const std::string& Descricao, bool BuscaExata,
                                                            bool IgnorarCase, bool IgnorarAcentos) {
  if (auto* f = TVURuECFClass::AchaFPGDescricao(Descricao, BuscaExata, IgnorarCase, IgnorarAcentos)) return f;
  std::string d = Descricao;
  try {
    ProgramaFormaPagamento(d, true, "");
  } catch (const EVURuECFErro&) {
    return nullptr;
  }
  return TVURuECFClass::AchaFPGDescricao(Descricao, BuscaExata, IgnorarCase, IgnorarAcentos);
}

void TVURuECFNaoFiscal::CarregaComprovantesNaoFiscais() {
  TVURuECFClass::CarregaComprovantesNaoFiscais();
  for (const auto& c : fsComprovantesNaoFiscais) {
    auto r = std::make_unique<TVURuECFComprovanteNaoFiscal>();
    r->Indice = c.Indice;
    r->Descricao = c.Descricao;
    r->Total = c.TotalDia;
    r->PermiteVinculado = true;
    fpComprovantesNaoFiscais->Add(r.release());
  }
}

void TVURuECFNaoFiscal::ProgramaComprovanteNaoFiscal(std::string& Descricao, const std::string& Tipo,
                                                     const std::string&) {
  for (const auto& c : fsComprovantesNaoFiscais)
    if (MesmaDescricao(c.Descricao, Descricao)) return;
  const std::string tipo = Tipo.empty() ? "V" : UpperCase(Tipo);
  Descricao = CompletarDireita(Descricao, 20);
  GuardaEstado();
  const std::string indice = Posicao2(fsComprovantesNaoFiscais.size());
  fsComprovantesNaoFiscais.push_back({Descricao, 0, indice});
  SalvaOuRestaura();
  if (fpComprovantesNaoFiscais) {
    auto r = std::make_unique<TVURuECFComprovanteNaoFiscal>();
    r->Indice = indice;
    r->Descricao = Descricao;
    r->PermiteVinculado = tipo == "V";
    fpComprovantesNaoFiscais->Add(r.release());
  }
}

TVURuECFComprovanteNaoFiscal* TVURuECFNaoFiscal::AchaCNFDescricao(const std::string& Descricao, bool BuscaExata,
                                                                  bool IgnorarCase) {
  if (auto* c = TVURuECFClass::AchaCNFDescricao(Descricao, BuscaExata, IgnorarCase)) return c;
  std::string d = Descricao;
  try {
    ProgramaComprovanteNaoFiscal(d, "V", "");
  } catch (const EVURuECFErro&) {
    return nullptr;
  }
  return TVURuECFClass::AchaCNFDescricao(Descricao, BuscaExata, IgnorarCase);
}

// ---- Readings ----

AnsiString TVURuECFNaoFiscal::GetCliche() {
  AnsiString r;
  for (const auto& l : fsCabecalho) r += TextoParaBytesAnsi(Centralizar(l, fpColunas)) + "\r\n";
  return r;
}

TDateTime TVURuECFNaoFiscal::GetDataHoraSB() { return EncodeDateTime(2004, 7, 19, 8, 7, 0, 0); }
