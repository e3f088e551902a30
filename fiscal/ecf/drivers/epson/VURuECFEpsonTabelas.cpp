// The Epson driver's tables: tax rates, payment forms, non-fiscal voucher
// kinds and managerial reports, loaded from and programmed into the printer.
// A load that fails leaves its list unloaded, so the next use loads again.

#include "VURuECFEpson.h"
#include "VURuECFCampos.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace {

// The printer numbers its payment forms up to 20; a printer that reports
// more forms than it answers for ends its load there.
constexpr int kEpsonMaxFormasPagamento = 20;
// Vouchers have no count request in this driver, so their load probes slots 1 to this limit one by
// one.
constexpr int kEpsonMaxComprovantes = 20;

}  // namespace

// ---- Rates ----

void TVURuECFEpson::CarregaAliquotas() {
  TVURuECFClass::CarregaAliquotas();
  vuruecf::CarregaOuDescarta(fpAliquotas, [&] {
    Comando("0542");
    Envia();
    // The reference stays on this one reply because the loop below sends no further command; a
    // command inside it would replace the answer being read.
    const TStringList& p = fsEpsonResposta->Params();
    // Fields come in threes: index, rate, total. An incomplete last group is ignored, so 7 fields
    // give two rates and the seventh is dropped.
    for (int i = 0; i + 2 < p.Count(); i += 3) {
      const std::string indice = Trim(p[i]);
      // The first letter of the index gives the rate its type below, so one blank index fails the
      // whole load instead of adding a rate without a type.
      if (indice.empty()) throw EVURuECFErro(TextoNativo("Índice de alíquota vazio"));
      auto a = std::make_unique<TVURuECFAliquota>();
      a->Indice = indice;
      a->SetTipo(indice[0]);
      a->Aliquota = EpsonCentesimos(p[i + 1]);
      a->Total = EpsonCentesimos(p[i + 2]);
      fpAliquotas->Add(a.release());
    }
  });
}

// The totals arrive in the same reply as the rates, so refreshing them means loading the whole
// table again.
void TVURuECFEpson::LerTotaisAliquota() { CarregaAliquotas(); }

// Rewrites the caller's text into the form the base search expects, then hands back through the
// same argument the name the printer uses. "SF" is searched as "FS"; "T01" is searched as "TT01"
// and "S02" as "TS02".
TVURuECFAliquota* TVURuECFEpson::AchaICMSAliquota(std::string& AliquotaICMS) {
  std::string texto = AliquotaICMS;
  const std::string dois = UpperCase(texto.substr(0, 2));
  // The two-letter service codes must be tested before the single S or T; otherwise "SF" would
  // fall into the last branch and become "TSF".
  if (dois == "SF")
    texto = "FS";
  else if (dois == "SN")
    texto = "NS";
  else if (dois == "SI")
    texto = "IS";
  else if (!texto.empty() && (std::toupper(static_cast<unsigned char>(texto[0])) == 'S' ||
                              std::toupper(static_cast<unsigned char>(texto[0])) == 'T'))
    texto = "T" + texto.substr(0, 3);
  TVURuECFAliquota* r = TVURuECFClass::AchaICMSAliquota(texto);
  // The printer names its non-taxed totalizers F, I, N and FS, IS, NS.
  if (!texto.empty() && (texto[0] == 'F' || texto[0] == 'I' || texto[0] == 'N'))
    texto = texto.substr(0, texto.size() > 1 && texto[1] == 'S' ? 2 : 1);
  AliquotaICMS = texto;
  return r;
}

// The command carries no slot and the unnamed argument is ignored, so the reload is what brings
// the new rate and its index into the list.
void TVURuECFEpson::ProgramaAliquota(double Aliquota, char Tipo, const std::string&) {
  Comando("0540", std::toupper(static_cast<unsigned char>(Tipo)) == 'S' ? "0001" : "").AddParamDouble(Aliquota, 2);
  Envia();
  CarregaAliquotas();
  LimpaCache(true);
}

// ---- Payment forms ----

void TVURuECFEpson::CarregaFormasPagamento() {
  TVURuECFClass::CarregaFormasPagamento();
  vuruecf::CarregaOuDescarta(fpFormasPagamentos, [&] {
    // With no usable count the limit stands in for it, and every slot is asked. A malformed reply
    // is rethrown by the first catch, which must precede the general one for that reason.
    int n = kEpsonMaxFormasPagamento;
    try {
      Comando("0901", "0000");
      Envia();
      n = vuruecf::Contador(Campo(0));
    } catch (const EVURuECFRespostaInvalida&) {
      throw;
    } catch (const EVURuECFErro&) {
      n = kEpsonMaxFormasPagamento;
    }
    // Empty slots advance k but not Count(). With n = 2 and slot 2 empty, slots 1 and 3 are loaded
    // and the loop stops, so a form's Indice can differ from its place in the list.
    for (int k = 1; fpFormasPagamentos->Count() < n && k <= kEpsonMaxFormasPagamento; ++k) {
      try {
        Comando("050D").AddParamInteger(k);
        Envia();
      } catch (const EVURuECFEpsonRecusa& e) {
        // Only this return code means a slot to skip; another refusal ends the load.
        if (e.Retorno == "090C") continue;
        throw;
      }
      auto f = std::make_unique<TVURuECFFormaPagamento>();
      f->Indice = IntToStr(k);
      f->Descricao = Campo(0);
      f->PermiteVinculado = Campo(1) == "S";
      fpFormasPagamentos->Add(f.release());
    }
  });
}

void TVURuECFEpson::LerTotaisFormaPagamento() {
  if (!ListaFormasPagamento()) CarregaFormasPagamento();
  TVURuECFFormasPagamento& lista = *fpFormasPagamentos;
  for (int i = 0; i < lista.Count(); ++i) {
    Comando("0902").AddParamString(lista[i]->Indice);
    Envia();
    // The total is the second field; a reply with fewer than two fields counts as zero instead of
    // failing.
    lista[i]->Total = fsEpsonResposta->Params().Count() > 1 ? EpsonCentesimos(Campo(1)) : 0;
  }
}

// A Posicao from 1 to 20 is used as given. Blank, non-numeric or out-of-range text takes the first
// free slot from 2 up: with 2 and 3 taken, it picks 4. Slot 1 is reached only by asking for it.
void TVURuECFEpson::ProgramaFormaPagamento(std::string& Descricao, bool PermiteVinculado, const std::string& Posicao) {
  int indice = StrToIntDef(Trim(Posicao), 0);
  if (indice < 1 || indice > kEpsonMaxFormasPagamento) {
    indice = 0;
    for (int k = 2; k <= kEpsonMaxFormasPagamento && indice == 0; ++k)
      if (!AchaFPGIndice(IntToStr(k))) indice = k;
    if (indice == 0)
      throw EVURuECFErro(TextoNativo("Não há espaço para programar novas Formas de Pagamento"));
  }
  const std::string descricao = InicioTexto(Descricao, 15);
  auto& c = Comando("050C", PermiteVinculado ? "0001" : "");
  c.AddParamInteger(indice);
  c.AddParamString(descricao);
  Envia();
  // An already loaded list gets the new form without another round of requests; an unloaded one is
  // left alone, since its next load will read the form from the printer.
  if (TVURuECFFormasPagamento* lista = ListaFormasPagamento()) {
    auto f = std::make_unique<TVURuECFFormaPagamento>();
    f->Indice = IntToStr(indice);
    f->Descricao = descricao;
    f->PermiteVinculado = PermiteVinculado;
    lista->Add(f.release());
  }
  LimpaCache(true);
}

// ---- Non-fiscal vouchers ----

void TVURuECFEpson::CarregaComprovantesNaoFiscais() {
  TVURuECFClass::CarregaComprovantesNaoFiscais();
  vuruecf::CarregaOuDescarta(fpComprovantesNaoFiscais, [&] {
    for (int k = 1; k <= kEpsonMaxComprovantes; ++k) {
      try {
        Comando("0902", "0001").AddParamInteger(k);
        Envia();
      } catch (const EVURuECFEpsonRecusa& e) {
        if (e.Retorno == "0701") continue;
        throw;
      }
      // Campo(2) is read below, so a reply with fewer than three fields is passed over like an
      // unused slot.
      if (fsEpsonResposta->Params().Count() < 3) continue;
      auto c = std::make_unique<TVURuECFComprovanteNaoFiscal>();
      c->Indice = IntToStr(k);
      c->Descricao = Campo(0);
      c->Total = EpsonCentesimos(Campo(1));
      c->Contador = vuruecfcampos::CampoContador(Campo(2));
      fpComprovantesNaoFiscais->Add(c.release());
    }
  });
}

void TVURuECFEpson::LerTotaisComprovanteNaoFiscal() { CarregaComprovantesNaoFiscais(); }

TVURuECFComprovanteNaoFiscal* TVURuECFEpson::AchaCNFDescricao(const std::string& Descricao, bool BuscaExata,
                                                               bool IgnorarCase) {
  // The alias is matched without regard to case or outer blanks, whatever IgnorarCase says; other
  // descriptions reach the base search untouched.
  const std::string d = UpperCase(Trim(Descricao)) == "SUPRIMENTO" ? std::string("FUNDO DE TROCO") : Descricao;
  return TVURuECFClass::AchaCNFDescricao(d, BuscaExata, IgnorarCase);
}

void TVURuECFEpson::ProgramaComprovanteNaoFiscal(std::string& Descricao, const std::string&, const std::string&) {
  Comando("0572").AddParamString(Descricao);
  Envia();
  CarregaComprovantesNaoFiscais();
  LimpaCache(true);
}

// ---- Managerial reports ----

void TVURuECFEpson::CarregaRelatoriosGerenciais() {
  TVURuECFClass::CarregaRelatoriosGerenciais();
  vuruecf::CarregaOuDescarta(fpRelatoriosGerenciais, [&] {
    Comando("0901", "0002");
    Envia();
    // Unlike the payment forms, a failed count is not replaced by a limit, and a refusal for a
    // single report from 1 to n fails the whole load.
    const int n = vuruecf::Contador(Campo(0));
    for (int k = 1; k <= n; ++k) {
      Comando("0902", "0002").AddParamInteger(k);
      Envia();
      auto r = std::make_unique<TVURuECFRelatorioGerencial>();
      r->Indice = IntToStr(k);
      r->Descricao = Campo(0);
      r->Contador = vuruecfcampos::CampoContador(Campo(1));
      fpRelatoriosGerenciais->Add(r.release());
    }
  });
}

void TVURuECFEpson::LerTotaisRelatoriosGerenciais() { CarregaRelatoriosGerenciais(); }

void TVURuECFEpson::ProgramaRelatorioGerencial(std::string& Descricao, const std::string&) {
  // The list is read afresh so the duplicate check below runs against what the printer holds now,
  // before anything is programmed.
  CarregaRelatoriosGerenciais();
  // The caller's own string is trimmed and shortened, so that the comparison uses the same text
  // that is then programmed.
  Descricao = InicioTexto(Trim(Descricao), 15);
  if (AchaRGDescricao(Descricao, true, true))
    throw EVURuECFErro(TextoNativo("Relatório Gerencial (" + Descricao + ") já existe."));
  Comando("0570", "0000").AddParamString(CompletarDireita(Descricao, 15));
  Envia();
  CarregaRelatoriosGerenciais();
}
