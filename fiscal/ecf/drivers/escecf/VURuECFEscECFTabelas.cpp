// The ESC/ECF tables: rates, non-taxed totalizers, payment forms, managerial
// reports and non-fiscal vouchers read from their registers into the
// contract's lists (a fixed number of fields per entry), their totals and
// counters, and the programming commands, each followed by a reload.

#include <cctype>
#include <type_traits>

#include "VURuECFKit.h"
#include "VURuECFCampos.h"
#include "VURuECF.h"
#include "VURuECFEscECF.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace escecf_tabelas {

// An amount in hundredths: digits only, an empty field none.
double Valor(const std::string& Campo) {
  const std::string t = Trim(Campo);
  return t.empty() ? 0 : vuruecf::Decimal(t, 2);
}

// The next free position of a table: after the last entry's index.
template <class L>
int ProximaPosicao(const L& Lista, const std::string& Posicao) {
  int pos = 1;
  if (Lista.Count() > 0) pos = StrToIntDef(Lista[Lista.Count() - 1]->Indice, Lista.Count()) + 1;
  if (!Posicao.empty()) pos = StrToIntDef(Posicao, pos);
  return pos;
}

// Tables of two fields per entry: index and description.
template <class L>
void IndiceEDescricao(std::unique_ptr<L>& Lista, const TStringList& p) {
  vuruecf::CarregaOuDescarta(Lista, [&](L& lista) {
    for (int k = 0; k < p.Count() / 2; ++k) {
      auto r = std::make_unique<std::remove_pointer_t<decltype(lista[0])>>();
      r->Indice = p[2 * k];
      r->Descricao = p[2 * k + 1];
      lista.Add(r.release());
    }
  });
}

}  // namespace escecf_tabelas


// ---- Rates ----

void TVURuECFEscECF::CarregaAliquotas() {
  try {
    RetornaInfoECF("5");
  } catch (const EVURuECFSemResposta&) {
    // An Epson without rates refuses the register as a bad parameter.
    const TVURuECFEscECFResposta& r = *fsEscECFResposta;
    if (!(IsEpson() && r.CAT() == 2 && r.RET().ECF() == 1)) throw;
    fsEscECFResposta->Params().Clear();
  }
  TVURuECFClass::CarregaAliquotas();
  const TStringList& p = fsEscECFResposta->Params();
  vuruecf::CarregaOuDescarta(fpAliquotas, [&](TVURuECFAliquotas& lista) {
    for (int k = 0; k < p.Count() / 4; ++k) {
      auto a = std::make_unique<TVURuECFAliquota>();
      const std::string& tipo = p[4 * k + 1];
      a->SetTipo(tipo.empty() ? ' ' : tipo[0]);
      a->Indice = std::string(1, a->GetTipo()) + p[4 * k];
      a->Aliquota = StrToIntDef(FiltrarDigitos(p[4 * k + 2]), 0) / 100.0;
      a->Total = escecf_tabelas::Valor(p[4 * k + 3]);
      lista.Add(a.release());
    }
  });
}

void TVURuECFEscECF::LerTotaisAliquota() { CarregaAliquotas(); }

TVURuECFAliquota* TVURuECFEscECF::AchaICMSAliquota(std::string& AliquotaICMS) {
  // T1 and S2 name the printer's rate indexes (T01, S02); the base reads a
  // doubled letter as "the index that follows".
  const char k = AliquotaICMS.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(AliquotaICMS[0])));
  if (k == 'S' || k == 'T')
    AliquotaICMS = std::string(2, k) + CompletarEsquerda(AliquotaICMS.substr(1, 2), 2, U'0');
  return TVURuECFClass::AchaICMSAliquota(AliquotaICMS);
}

void TVURuECFEscECF::ProgramaAliquota(double Aliquota, char Tipo, const std::string& Posicao) {
  if (!fpAliquotas) CarregaAliquotas();
  const int pos = escecf_tabelas::ProximaPosicao(*fpAliquotas, Posicao);
  NovoComando(81);
  fsEscECFComando->AddParamInteger(pos);
  fsEscECFComando->AddParamString(std::string(1, Tipo));
  fsEscECFComando->AddParamString(InteiroComZeros(TruncarComCorrecao(Aliquota * 100), 4));
  EnviaComando("");
  CarregaAliquotas();
}

// ---- Non-taxed totalizers ----

void TVURuECFEscECF::CarregaTotalizadoresNaoTributados() {
  fpTotalizadoresNaoTributados = std::make_unique<TVURuECFTotalizadoresNaoTributados>();
  RetornaInfoECF("6|0");
  const TStringList& p = fsEscECFResposta->Params();
  for (int i = 0; i < p.Count() - 1; i += 2) {
    TVURuECFTotalizadorNaoTributado* t = fpTotalizadoresNaoTributados->New();
    t->Indice = p[i];
    t->SetTipo(p[i].find('S') != std::string::npos ? 'S' : 'T');
    t->Total = escecf_tabelas::Valor(p[i + 1]);
  }
}

void TVURuECFEscECF::LerTotaisTotalizadoresNaoTributados() { CarregaTotalizadoresNaoTributados(); }

// ---- Payment forms, managerial reports, non-fiscal vouchers ----

void TVURuECFEscECF::CarregaFormasPagamento() {
  RetornaInfoECF("14");
  TVURuECFClass::CarregaFormasPagamento();
  const TStringList& p = fsEscECFResposta->Params();
  vuruecf::CarregaOuDescarta(fpFormasPagamentos, [&](TVURuECFFormasPagamento& lista) {
    for (int k = 0; k < p.Count() / 3; ++k) {
      TVURuECFFormaPagamento* f = lista.New();
      f->Indice = p[3 * k];
      f->Descricao = p[3 * k + 1];
      f->PermiteVinculado = p[3 * k + 2] == "1";
    }
  });
}

void TVURuECFEscECF::CarregaRelatoriosGerenciais() {
  RetornaInfoECF("13");
  TVURuECFClass::CarregaRelatoriosGerenciais();
  escecf_tabelas::IndiceEDescricao(fpRelatoriosGerenciais, fsEscECFResposta->Params());
}

void TVURuECFEscECF::CarregaComprovantesNaoFiscais() {
  RetornaInfoECF("12");
  TVURuECFClass::CarregaComprovantesNaoFiscais();
  escecf_tabelas::IndiceEDescricao(fpComprovantesNaoFiscais, fsEscECFResposta->Params());
}

void TVURuECFEscECF::LerTotaisFormaPagamento() {
  if (!fpFormasPagamentos) CarregaFormasPagamento();
  RetornaInfoECF("7");
  const TStringList& p = fsEscECFResposta->Params();
  for (int k = 0; k < p.Count() / 2; ++k) {
    // The register numbers its entries 01, 02...: matched as integers.
    if (TVURuECFFormaPagamento* f = AchaFPGIndice(IntToStr(vuruecf::Contador(p[2 * k]))))
      f->Total = escecf_tabelas::Valor(p[2 * k + 1]);
  }
}

void TVURuECFEscECF::LerTotaisRelatoriosGerenciais() {
  if (!fpRelatoriosGerenciais) CarregaRelatoriosGerenciais();
  RetornaInfoECF("2");
  const TStringList& p = fsEscECFResposta->Params();
  for (int k = 0; k < p.Count() / 2; ++k)
    if (TVURuECFRelatorioGerencial* r = AchaRGIndice(p[2 * k])) r->Contador = vuruecfcampos::CampoContador(p[2 * k + 1]);
}

void TVURuECFEscECF::LerTotaisComprovanteNaoFiscal() {
  if (!fpComprovantesNaoFiscais) CarregaComprovantesNaoFiscais();
  RetornaInfoECF("3");
  const TStringList& p = fsEscECFResposta->Params();
  for (int k = 0; k < p.Count() / 3; ++k) {
    if (TVURuECFComprovanteNaoFiscal* c = AchaCNFIndice(p[3 * k])) {
      c->Contador = vuruecfcampos::CampoContador(p[3 * k + 1]);
      c->Total = escecf_tabelas::Valor(p[3 * k + 2]);
    }
  }
}

TVURuECFFormaPagamento* TVURuECFEscECF::AchaFPGDescricao(const std::string& Descricao, bool BuscaExata,
                                                         bool IgnorarCase, bool IgnorarAcentos) {
  return TVURuECFClass::AchaFPGDescricao(AjustaDescricao(Descricao), BuscaExata, IgnorarCase, IgnorarAcentos);
}
TVURuECFRelatorioGerencial* TVURuECFEscECF::AchaRGDescricao(const std::string& Descricao, bool BuscaExata,
                                                            bool IgnorarCase) {
  return TVURuECFClass::AchaRGDescricao(AjustaDescricao(Descricao), BuscaExata, IgnorarCase);
}
TVURuECFComprovanteNaoFiscal* TVURuECFEscECF::AchaCNFDescricao(const std::string& Descricao, bool BuscaExata,
                                                               bool IgnorarCase) {
  return TVURuECFClass::AchaCNFDescricao(AjustaDescricao(Descricao), BuscaExata, IgnorarCase);
}

void TVURuECFEscECF::ProgramaFormaPagamento(std::string& Descricao, bool PermiteVinculado,
                                            const std::string& Posicao) {
  if (!fpFormasPagamentos) CarregaFormasPagamento();
  Descricao = AjustaDescricao(Descricao);
  const int pos = escecf_tabelas::ProximaPosicao(*fpFormasPagamentos, Posicao);
  NovoComando(84);
  fsEscECFComando->AddParamInteger(pos);
  fsEscECFComando->AddParamString(CodificarPaginaDeCodigoECF(Descricao));
  fsEscECFComando->AddParamInteger(PermiteVinculado ? 1 : 0);
  EnviaComando("");
  CarregaFormasPagamento();
}

void TVURuECFEscECF::ProgramaRelatorioGerencial(std::string& Descricao, const std::string& Posicao) {
  if (!fpRelatoriosGerenciais) CarregaRelatoriosGerenciais();
  Descricao = AjustaDescricao(Descricao);
  const int pos = escecf_tabelas::ProximaPosicao(*fpRelatoriosGerenciais, Posicao);
  NovoComando(86);
  fsEscECFComando->AddParamInteger(pos);
  fsEscECFComando->AddParamString(CodificarPaginaDeCodigoECF(Descricao));
  EnviaComando("");
  CarregaRelatoriosGerenciais();
}

void TVURuECFEscECF::ProgramaComprovanteNaoFiscal(std::string& Descricao, const std::string& Tipo,
                                                  const std::string& Posicao) {
  if (!fpComprovantesNaoFiscais) CarregaComprovantesNaoFiscais();
  Descricao = AjustaDescricao(Descricao);
  const int pos = escecf_tabelas::ProximaPosicao(*fpComprovantesNaoFiscais, Posicao);
  NovoComando(85);
  fsEscECFComando->AddParamInteger(pos);
  fsEscECFComando->AddParamString(CodificarPaginaDeCodigoECF(Descricao));
  fsEscECFComando->AddParamString(Tipo == "-" ? "S" : "E");
  EnviaComando("");
  CarregaComprovantesNaoFiscais();
}
