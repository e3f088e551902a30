// The driver base's defaults composed of other operations: the whole
// non-fiscal receipt, the cash withdrawal and supply, management reports and
// linked vouchers in copies, feed and cut by line feeds, bringing the printer
// back to the free state and the preparation for card payments. Each step
// goes through the owning component, so its checks, events, log label and
// mirror apply; a driver without one runs its own operations.

#include <chrono>
#include <thread>
#include <variant>
#include <vector>

#include "VURuECF.h"
#include "VURuPlataforma.h"
#include "VURuUtilTexto.h"

namespace {

// The step through the component when there is one, else the driver's own.
#define VURU_C(Chamada) (c ? c->Chamada : Chamada)

constexpr int kTeclaEnter = 13;

// A progress text is a setting, so it never reaches printf: each %s and %d
// takes the next value when that value is of its kind; anything else leaves
// the text as it stands.
std::string FormatarTextoVias(const std::string& Texto, const std::vector<std::variant<std::string, int>>& Valores) {
  std::string r;
  std::size_t proximo = 0;
  for (std::size_t i = 0; i < Texto.size(); ++i) {
    if (Texto[i] != '%') {
      r += Texto[i];
      continue;
    }
    const char k = i + 1 < Texto.size() ? Texto[i + 1] : '\0';
    ++i;
    if (k == '%') {
      r += '%';
    } else if (k == 's' && proximo < Valores.size() && std::holds_alternative<std::string>(Valores[proximo])) {
      r += std::get<std::string>(Valores[proximo++]);
    } else if (k == 'd' && proximo < Valores.size() && std::holds_alternative<int>(Valores[proximo])) {
      r += std::to_string(std::get<int>(Valores[proximo++]));
    } else {
      return Texto;
    }
  }
  return r;
}

template <class F>
void TentaIgnorando(F&& f) {
  try {
    f();
  } catch (const std::exception&) {
    // The step is an attempt; what follows decides.
  }
}

}  // namespace

// ---- Non-fiscal receipts ----

void TVURuECFClass::NaoFiscalCompleto(const std::string& CodCNF, double Valor, const std::string& CodFormaPagto,
                                      const AnsiString& Obs, int IndiceBMP) {
  NaoFiscalEmPassos(CodCNF, Valor, CodFormaPagto, Obs, IndiceBMP, {});
}

void TVURuECFClass::NaoFiscalEmPassos(const std::string& CodCNF, double Valor, const std::string& CodFormaPagto,
                                      const AnsiString& Obs, int IndiceBMP, const TVURuECFPassosNaoFiscal& Passos) {
  TVURuECF* c = ComponenteECFDoDriver(this);
  if (Passos.Abre) VURU_C(AbreNaoFiscal("", "", ""));
  try {
    VURU_C(RegistraItemNaoFiscal(CodCNF, Valor, ""));
    auto subtotal = [&] {
      if (Passos.Subtotaliza) VURU_C(SubtotalizaNaoFiscal(0, ""));
    };
    auto pagamento = [&] { VURU_C(EfetuaPagamentoNaoFiscal(CodFormaPagto, Valor, "", false)); };
    if (Passos.SubtotalEPagamentoNumPasso) {
      TentaIgnorando([&] {
        subtotal();
        pagamento();
      });
    } else {
      if (Passos.IgnoraErroSubtotal)
        TentaIgnorando(subtotal);
      else
        subtotal();
      if (Passos.IgnoraErroPagamento)
        TentaIgnorando(pagamento);
      else
        pagamento();
    }
    try {
      VURU_C(FechaNaoFiscal(Obs, IndiceBMP));
    } catch (const std::exception& e) {
      if (!Passos.FechaDeNovoSemTexto || !Passos.FechaDeNovoSemTexto(e)) throw;
      VURU_C(FechaNaoFiscal("", 0));
    }
  } catch (...) {
    // The receipt is not left open on the printer; the step's own error is
    // the one the caller must see.
    TentaIgnorando([&] { VURU_C(CancelaNaoFiscal()); });
    throw;
  }
}

void TVURuECFClass::Sangria(double Valor, const AnsiString& Obs, const std::string& DescricaoCNF,
                            const std::string& DescricaoFPG, int IndiceBMP) {
  TVURuECF* c = ComponenteECFDoDriver(this);
  const TVURuECFComprovanteNaoFiscal* cnf = VURU_C(AchaCNFDescricao(DescricaoCNF, true, true));
  if (!cnf)
    throw EVURuECFErro(
        TextoNativo("Não existe nenhum Comprovante Não Fiscal cadastrado como: \"" + DescricaoCNF + "\" "));
  // A later look-up may reload the tables: the indexes are kept by value.
  const std::string indiceCNF = cnf->Indice;
  const TVURuECFFormaPagamento* fpg = VURU_C(AchaFPGDescricao(DescricaoFPG, true, true, false));
  if (!fpg)
    throw EVURuECFErro(
        TextoNativo("Não existe nenhuma Forma de Pagamento cadastrada como: \"" + DescricaoFPG + "\" "));
  const std::string indiceFPG = fpg->Indice;
  NaoFiscalCompleto(indiceCNF, Valor, indiceFPG, Obs, IndiceBMP);
}

// The caller names the supply's own receipt in DescricaoCNF.
void TVURuECFClass::Suprimento(double Valor, const AnsiString& Obs, const std::string& DescricaoCNF,
                               const std::string& DescricaoFPG, int IndiceBMP) {
  Sangria(Valor, Obs, DescricaoCNF, DescricaoFPG, IndiceBMP);
}

// ---- Reports in copies ----

void TVURuECFClass::RelatorioGerencial(TStringList& Relatorio, int Vias, int Indice) {
  TVURuECF* c = ComponenteECFDoDriver(this);
  // A report left open by an earlier failure would refuse the opening.
  TentaIgnorando([&] { VURU_C(FechaRelatorio()); });
  const std::string msgAguarde = MsgAguarde;
  MsgAguarde = "Abrindo Relatório Gerencial, aguarde %d seg";
  try {
    VURU_C(AbreRelatorioGerencial(Indice));
  } catch (...) {
    MsgAguarde = msgAguarde;
    throw;
  }
  MsgAguarde = msgAguarde;
  fsRelatorio = &Relatorio;
  fsVias = Vias;
  fsIndiceRG = Indice;
  ImprimeVias(false);
}

void TVURuECFClass::CupomVinculado(const std::string& COO, const std::string& CodFormaPagto,
                                   const std::string& CodComprovanteNaoFiscal, double Valor, TStringList& Relatorio,
                                   int Vias) {
  TVURuECF* c = ComponenteECFDoDriver(this);
  VURU_C(AbreCupomVinculado(COO, CodFormaPagto, CodComprovanteNaoFiscal, Valor));
  fsRelatorio = &Relatorio;
  fsVias = Vias;
  fsIndiceRG = 0;
  ImprimeVias(true);
}

void TVURuECFClass::ImprimeVias(bool Vinculado) {
  const bool retentar = Retentar;
  Retentar = false;
  auto restaura = [&] {
    FormMsgControla = true;
    Retentar = retentar;
    fsRelatorio = nullptr;
  };
  auto imprime = [this, Vinculado] {
    if (Vinculado)
      ImprimeViasCupomVinculado(*fsRelatorio, fsVias);
    else
      ImprimeViasRelatorioGerencial(*fsRelatorio, fsVias, fsIndiceRG);
  };
  try {
    if (ExibeMensagem) {
      // The copies' own progress texts are the only ones the form shows.
      FormMsgControla = false;
      FormMsgDoProcedure(imprime, 0);
    } else {
      imprime();
    }
  } catch (...) {
    restaura();
    throw;
  }
  restaura();
}

void TVURuECFClass::ImprimeViasRelatorioGerencial(TStringList& Relatorio, int Vias, int) {
  TVURuECF* c = ComponenteECFDoDriver(this);
  const AnsiString texto = Relatorio.Text();
  for (int i = 1; i <= Vias; ++i) {
    FormMsgPinta(FormatarTextoVias(MsgRelatorio, {std::string("Relatório Gerencial"), i}));
    VURU_C(LinhaRelatorioGerencial(texto, 0));
    if (i < Vias) {
      VURU_C(PulaLinhas(0));
      VURU_C(CortaPapel(false));
      PausaEntreVias(i);
    }
  }
  FormMsgPinta("Fechando Relatório Gerencial");
  VURU_C(FechaRelatorio());
}

void TVURuECFClass::ImprimeViasCupomVinculado(TStringList& Relatorio, int Vias) {
  TVURuECF* c = ComponenteECFDoDriver(this);
  const AnsiString texto = Relatorio.Text();
  for (int i = 1; i <= Vias; ++i) {
    FormMsgPinta(FormatarTextoVias(MsgRelatorio, {std::string("Cupom Vinculado"), i}));
    VURU_C(LinhaCupomVinculado(texto));
    if (i < Vias) {
      VURU_C(PulaLinhas(0));
      VURU_C(CortaPapel(false));
      PausaEntreVias(i);
    }
  }
  FormMsgPinta("Fechando Cupom Vinculado");
  VURU_C(FechaRelatorio());
}

void TVURuECFClass::PausaEntreVias(int Via) {
  const TVURuECFPrazo fim = TVURuECFRelogio::now() + std::chrono::seconds(PausaRelatorio);
  fsFormMsgTeclaParaFechar = kTeclaEnter;
  try {
    int mostrado = -1;
    while (TVURuECFRelogio::now() < fim && fsFormMsgEstado == fmsProcessando) {
      const int restam =
          static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(fim - TVURuECFRelogio::now()).count());
      if (restam != mostrado) {
        FormMsgPinta(FormatarTextoVias(MsgPausaRelatorio, {Via, restam}));
        mostrado = restam;
      }
      if (fpDevice && fpDevice->GetProcessMessages() && JanelasECF()) JanelasECF()->ProcessarMensagens();
      // The wait is for a person: a short nap keeps it off the processor.
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  } catch (...) {
    fsFormMsgTeclaParaFechar = 0;
    fsFormMsgEstado = fmsProcessando;
    throw;
  }
  fsFormMsgTeclaParaFechar = 0;
  fsFormMsgEstado = fmsProcessando;
}

// ---- Feed and cut ----

void TVURuECFClass::PulaLinhas(int NumLinhas) {
  const int n = NumLinhas == 0 ? LinhasEntreCupons : NumLinhas;
  if (n <= 0) return;
  LinhaRelatorioGerencial(AnsiString(static_cast<std::size_t>(n), '\n'), 0);
}

void TVURuECFClass::CortaPapel(bool) { LinhaRelatorioGerencial("\n\n\n", 0); }

// ---- Back to the free state ----

void TVURuECFClass::CorrigeEstadoErro(bool Reducao) {
  switch (GetEstado()) {
    case estVenda:
    case estPagamento: CancelaCupom(0); break;
    case estRelatorio: FechaRelatorio(); break;
    case estBloqueada:
      DoException(EVURuECFCMDInvalido(TextoNativo("Reduçao Z de hoje já emitida, ECF bloqueado até as 00:00")));
      break;
    case estRequerZ:
      if (Reducao) {
        try {
          ReducaoZ(Now());
        } catch (const std::exception&) {
          // A coupon left open keeps the reduction from running.
          TentaIgnorando([&] { CancelaCupom(0); });
          TentaIgnorando([&] { ReducaoZ(Now()); });
        }
      }
      break;
    case estRequerX: LeituraX(); break;
    case estNaoFiscal: CancelaNaoFiscal(); break;
    default: break;
  }
  // Whatever is still open: each try only while the printer is not free.
  TentaIgnorando([&] {
    if (GetEstado() != estLivre) FechaNaoFiscal("", 0);
  });
  TentaIgnorando([&] {
    if (GetEstado() != estLivre) CancelaNaoFiscal();
  });
  TentaIgnorando([&] {
    if (GetEstado() != estLivre) FechaRelatorio();
  });
}

// ---- Card payments ----

void TVURuECFClass::PreparaTEF() {
  TVURuECF* c = ComponenteECFDoDriver(this);
  TentaIgnorando([&] { VURU_C(FechaRelatorio()); });
  VURU_C(CarregaAliquotas());
  VURU_C(CarregaFormasPagamento());
  VURU_C(CarregaComprovantesNaoFiscais());
}

#undef VURU_C
