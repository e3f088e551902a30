// A state file the user made read-only: every operation that changes the
// emulated memory raises, and the memory is what it was before the operation:
// once the file may be written again, the file written from the memory is the
// file as it was, and the journal holds nothing to print again at the next
// activation.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "NaoFiscalTeste.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"

namespace naofiscal_teste {

namespace fs = std::filesystem;

class NaoFiscalSomenteLeitura : public NaoFiscalPasta {
 protected:
  // A printer on a state file of its own, first activated at Agora, its
  // state read as a caller reads it after the activation.
  void DoZero(TDateTime Agora) {
    d.reset();
    fs::remove(Ini());
    fs::remove(Journal());
    quorvi::internal::DefinirAgora(Agora);
    Novo();
    d->GetEstado();
  }
  std::string Journal() const { return (pasta / "VURuECF001.BUF").string(); }
  void Vende(double Valor) { d->VendeItem("1", "ITEM", "01", 1, Valor, 0, "UN", "%", "D", 0); }
  void CupomAberto() {
    d->AbreCupom();
    Vende(10);
    Vende(5.55);
  }
  void EmPagamento() {
    CupomAberto();
    d->SubtotalizaCupom(0, "");
  }
  // A closed coupon of 15,55 paid in form Forma.
  void Fechado(const std::string& Forma) {
    EmPagamento();
    d->EfetuaPagamento(Forma, 15.55, "", false, 0);
    d->FechaCupom("", 0);
  }
};

TEST_F(NaoFiscalSomenteLeitura, CadaOperacaoLevantaEAMemoriaVolta) {
  const TDateTime hoje = EncodeDateTime(2026, 12, 17, 10, 0, 0, 0);
  auto nada = [] {};
  // The next day, its state read (and stored) before the file is made read-only.
  auto diaSeguinte = [&] {
    quorvi::internal::DefinirAgora(hoje + 1);
    d->GetEstado();
  };
  std::string cartao = "CARTAO", cheque = "CHEQUE", sangria = "SANGRIA";
  struct Caso {
    const char* nome;
    std::function<void()> prepara, operacao;
  };
  const Caso casos[] = {
      {"AbreCupom", nada, [&] { d->AbreCupom(); }},
      {"VendeItem", [&] { CupomAberto(); }, [&] { Vende(7); }},
      {"CancelaItemVendido", [&] { CupomAberto(); }, [&] { d->CancelaItemVendido(1); }},
      {"SubtotalizaCupom com desconto", [&] { CupomAberto(); }, [&] { d->SubtotalizaCupom(-1.55, ""); }},
      {"EfetuaPagamento com troco", [&] { EmPagamento(); }, [&] { d->EfetuaPagamento("01", 20, "", false, 0); }},
      {"FechaCupom",
       [&] {
         EmPagamento();
         d->EfetuaPagamento("01", 15.55, "", false, 0);
       },
       [&] { d->FechaCupom("", 0); }},
      {"CancelaCupom aberto", [&] { CupomAberto(); }, [&] { d->CancelaCupom(0); }},
      {"CancelaCupom fechado", [&] { Fechado("01"); }, [&] { d->CancelaCupom(0); }},
      {"AbreNaoFiscal", nada, [&] { d->AbreNaoFiscal("123.456.789-09", "FULANO", ""); }},
      {"RegistraItemNaoFiscal",
       [&] {
         d->ProgramaComprovanteNaoFiscal(sangria, "V", "");
         d->AbreNaoFiscal("", "", "");
       },
       [&] { d->RegistraItemNaoFiscal("01", 50, ""); }},
      {"AbreRelatorioGerencial", nada, [&] { d->AbreRelatorioGerencial(1); }},
      {"FechaRelatorio", [&] { d->AbreRelatorioGerencial(1); }, [&] { d->FechaRelatorio(); }},
      {"AbreCupomVinculado",
       [&] {
         d->ProgramaFormaPagamento(cartao, true, "");
         Fechado("02");
       },
       [&] { d->AbreCupomVinculado("1", "02", "", 15.55); }},
      {"LeituraX", [&] { Fechado("01"); }, [&] { d->LeituraX(); }},
      {"LeituraX que abre o dia",
       [&] {
         Fechado("01");
         d->ReducaoZ(0);
         diaSeguinte();
       },
       [&] { d->LeituraX(); }},
      {"ReducaoZ", [&] { Fechado("01"); }, [&] { d->ReducaoZ(0); }},
      {"ReducaoZ de um dia passado",
       [&] {
         Fechado("01");
         diaSeguinte();
       },
       [&] { d->ReducaoZ(0); }},
      {"ProgramaAliquota", nada, [&] { d->ProgramaAliquota(7, 'T', ""); }},
      {"ProgramaFormaPagamento", nada, [&] { d->ProgramaFormaPagamento(cheque, true, ""); }},
      {"ProgramaComprovanteNaoFiscal", nada, [&] { d->ProgramaComprovanteNaoFiscal(sangria, "V", ""); }},
      {"MudaHorarioVerao", nada, [&] { d->MudaHorarioVerao(); }},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    DoZero(hoje);
    k.prepara();
    d->SalvaEstado();
    const std::string antes = LerArquivo(Ini());
    SomenteLeitura();
    EXPECT_NE(ErroDe<EVURuECFErro>(k.operacao).find("gravar o arquivo: " + Ini()), std::string::npos);
    EXPECT_EQ(LerArquivo(Ini()), antes) << "o arquivo foi gravado";
    EXPECT_EQ(LerArquivo(Journal()), "") << "o documento sairia de novo na próxima ativação";
    Gravavel();
    d->SalvaEstado();
    EXPECT_EQ(LerArquivo(Ini()), antes) << "a memória não voltou";
  }
}

}  // namespace naofiscal_teste
