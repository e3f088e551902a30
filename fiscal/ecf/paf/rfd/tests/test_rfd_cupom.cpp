// The coupon buffer: its field rules, its file across a reload and a killed
// process, and the cancellation of a coupon already discharged.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include "RfdTeste.h"
#include "VURuIniMemoria.h"

namespace {

using namespace rfdteste;
using RfdCupom = RfdTeste;

TEST_F(RfdCupom, LetterFieldsTakeEitherCaseAndRefuseTheRest) {
  TVURuRFD r;
  TVURuRFDCupom c(r);
  TVURuRFDItemCupom item;
  struct Caso {
    const char* campo;
    std::function<void(const std::string&)> set;
    std::function<char()> get;
    const char* validos;
  };
  const Caso casos[] = {
      {"TVURuRFDE14.Cancelado", [&](const std::string& v) { c.SetCancelado(v); }, [&] { return c.GetCancelado(); },
       "SN"},
      {"TVURuRFDE14.OrdemDA", [&](const std::string& v) { c.SetOrdemDA(v); }, [&] { return c.GetOrdemDA(); }, "DA"},
      {"TVURuRFDE14.TipoDesconto", [&](const std::string& v) { c.SetTipoDesconto(v); },
       [&] { return c.GetTipoDesconto(); }, "VP"},
      {"TVURuRFDE14.TipoAcrescimo", [&](const std::string& v) { c.SetTipoAcrescimo(v); },
       [&] { return c.GetTipoAcrescimo(); }, "VP"},
      {"TVURuRFDItemCupom.Cancelado", [&](const std::string& v) { item.SetCancelado(v); },
       [&] { return item.GetCancelado(); }, "SN"},
  };
  for (const Caso& k : casos) {
    const char a = k.validos[0], b = k.validos[1];
    k.set(std::string(1, static_cast<char>(a + 32)));
    EXPECT_EQ(k.get(), a) << k.campo;
    k.set(std::string(1, b));
    EXPECT_EQ(k.get(), b) << k.campo;
    for (const char* errado : {"X", "", "SN"}) {
      EXPECT_EQ(MensagemDe([&] { k.set(errado); }),
                std::string("Valores válidos para ") + k.campo + ", \"" + a + "\" ou \"" + b + "\"")
          << k.campo << " " << errado;
      EXPECT_EQ(k.get(), b) << k.campo;
    }
  }
  c.SetDoctoConsumidor(" 123.456.789-09 ");
  EXPECT_EQ(c.GetDoctoConsumidor(), "12345678909");
}

TEST_F(RfdCupom, TheBufferFileHoldsEveryChangeAndLoadsBack) {
  TVURuRFD r;
  const std::string arq = pasta + "/cupom.ini";
  {
    TVURuRFDCupom c(r);
    c.SetNomeArq(arq);
    c.COO = 12;
    c.CCF = 7;
    c.DataEmissao = Dia10();
    c.NomeConsumidor = "JOSÉ DA SILVA";
    c.SetDoctoConsumidor("123.456.789-09");
    c.SetTipoAcrescimo("p");
    c.VendeItem("1", "CAFÉ", 1.5, 4.25, "UN", -1.50, "01T1800");
    c.VendeItem("2", "AGUA", 2, 3, "", 0.30, "F1");
    c.CancelaItemVendido(0);
    c.CancelaItemVendido(3);
    c.CancelaItemVendido(2);
    c.EfetuaPagamento("CARTAO DE CREDITO VISA", 9.67);
    ASSERT_TRUE(Existe(arq));
  }
  TVURuRFDCupom c(r);
  c.SetNomeArq(arq);
  EXPECT_EQ(c.COO, 12);
  EXPECT_EQ(c.CCF, 7);
  EXPECT_EQ(c.DataEmissao, EncodeDate(2026, 3, 10));  // the day only
  EXPECT_EQ(c.NomeConsumidor, "JOSÉ DA SILVA");
  EXPECT_EQ(c.GetDoctoConsumidor(), "12345678909");
  EXPECT_EQ(c.GetTipoAcrescimo(), 'P');
  ASSERT_EQ(c.Itens.size(), 2u);
  EXPECT_EQ(c.Itens[0].Descricao, "CAFÉ");
  EXPECT_DOUBLE_EQ(c.Itens[0].Qtd, 1.5);
  EXPECT_DOUBLE_EQ(c.Itens[0].ValorUnitario, 4.25);
  EXPECT_DOUBLE_EQ(c.Itens[0].Desconto, 1.5);
  EXPECT_DOUBLE_EQ(c.Itens[0].Acrescimo, 0);
  EXPECT_EQ(c.Itens[0].Aliquota, "01T1800");
  EXPECT_EQ(c.Itens[0].GetCancelado(), 'N');
  EXPECT_DOUBLE_EQ(c.Itens[1].Desconto, 0);
  EXPECT_DOUBLE_EQ(c.Itens[1].Acrescimo, 0.30);
  EXPECT_EQ(c.Itens[1].GetCancelado(), 'S');
  ASSERT_EQ(c.Pagamentos.size(), 1u);
  EXPECT_EQ(c.Pagamentos[0].Descricao, "CARTAO DE CREDI");
  EXPECT_EQ(c.Pagamentos[0].Descricao.size(), 15u);
  EXPECT_DOUBLE_EQ(c.Pagamentos[0].ValorPago, 9.67);

  // The stored keys as older buffers have them, and no temporary left beside.
  const TMemIniFile ini(arq);
  EXPECT_EQ(ini.ReadString("Cupom", "OdemDA", ""), "D");
  EXPECT_EQ(ini.ReadString("Item_Cupom001", "Cancelado", ""), "S");
  EXPECT_EQ(ini.ReadString("Pagamento_Cupom00", "ValorPago", ""), "9,67");
  EXPECT_EQ(std::distance(fs::directory_iterator(pasta), fs::directory_iterator()), 1);

  // A file that cannot be replaced keeps the last buffer whole.
  const std::string antes = Ler(arq);
  {
    // A disk that takes no more than a few bytes of a file.
    rlimit antigo{};
    getrlimit(RLIMIT_FSIZE, &antigo);
    const auto sinal = signal(SIGXFSZ, SIG_IGN);
    rlimit curto = antigo;
    curto.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &curto);
    EXPECT_THROW(c.VendeItem("3", "PAO", 1, 1, "UN", 0, "F1"), EWriteError);
    setrlimit(RLIMIT_FSIZE, &antigo);
    signal(SIGXFSZ, sinal);
  }
  EXPECT_EQ(c.Itens.size(), 2u);
  EXPECT_EQ(Ler(arq), antes);
}

TEST_F(RfdCupom, AKilledProcessLeavesItsCouponForTheNextOneToRecord) {
  // The first process sells two items and dies without a word.
  const pid_t filho = ::fork();
  ASSERT_NE(filho, -1);
  if (filho == 0) {
    MontaAtivo();
    ecf->AbreCupom();
    ecf->VendeItem("100", "CAFE", "18", 1, 4);
    ecf->VendeItem("101", "PAO", "18", 2, 0.75);
    ::raise(SIGKILL);
  }
  int estado = 0;
  ASSERT_EQ(::waitpid(filho, &estado, 0), filho);
  ASSERT_TRUE(WIFSIGNALED(estado));

  Monta();
  rfd->Ativar();
  ASSERT_EQ(rfd->Cupom().Itens.size(), 2u);
  EXPECT_EQ(rfd->Cupom().Itens[1].Descricao, "PAO");
  EXPECT_FALSE(Existe(Log("e14.txt")));
  // The printer still has the coupon open: it is finished, then the next
  // document records it.
  ecf->SubtotalizaCupom();
  ecf->EfetuaPagamento("01", 5.5);
  ecf->FechaCupom();
  ecf->LeituraX();
  const auto e14 = Linhas(Log("e14.txt"));
  const auto e15 = Linhas(Log("e15.txt"));
  ASSERT_EQ(e14.size(), 1u);
  ASSERT_EQ(e15.size(), 2u);
  EXPECT_EQ(e15[0].substr(12, 3), "001");
  EXPECT_EQ(e15[1].substr(12, 3), "002");
  EXPECT_EQ(e15[1].substr(15, 14), CompletarDireita("101", 14));
  EXPECT_EQ(Linhas(Log("e21.txt")).size(), 1u);
  EXPECT_FALSE(Existe(Log("cupom.ini")));
}

TEST_F(RfdCupom, CancellingADischargedCouponNeedsItsLine) {
  MontaAtivo();
  EXPECT_EQ(MensagemDe([&] { rfd->CancelaCupom(99); }), "Arquivo: " + Log("e14.txt") + " não encontrado.");
  Gravar(Log("e14.txt"), "\r\n");
  EXPECT_EQ(MensagemDe([&] { rfd->CancelaCupom(99); }), "Nenhum cupom no arquivo: " + Log("e14.txt"));

  // Whatever its COO, the last line is the one marked; the others stay.
  Cupom(1);
  Cupom(1);
  ecf->LeituraX();
  const auto antes = Linhas(Log("e14.txt"));
  ASSERT_EQ(antes.size(), 2u);
  rfd->CancelaCupom(1);
  const auto depois = Linhas(Log("e14.txt"));
  ASSERT_EQ(depois.size(), 2u);
  EXPECT_EQ(depois[0], antes[0]);
  EXPECT_EQ(depois[1][76], 'S');
  EXPECT_EQ(depois[1].substr(0, 76), antes[1].substr(0, 76));
}

TEST_F(RfdCupom, ADischargeCutShortIsUndoneAndDoneOnceByTheNextProcess) {
  MontaAtivo();
  Cupom(2);
  // The payment's file cannot be written: the coupon's and items' lines are.
  fs::create_directory(Log("e21.txt"));
  EXPECT_THROW(ecf->LeituraX(), EWriteError);
  ASSERT_EQ(Linhas(Log("e14.txt")).size(), 1u);
  ASSERT_EQ(Linhas(Log("e15.txt")).size(), 2u);
  ASSERT_TRUE(Existe(Log("cupom.ini")));
  fs::remove(Log("e21.txt"));

  // A new process finds the buffer and its interrupted discharge.
  Desmonta();
  Monta();
  rfd->Ativar();
  ecf->LeituraX();
  EXPECT_EQ(Linhas(Log("e14.txt")).size(), 1u);
  EXPECT_EQ(Linhas(Log("e15.txt")).size(), 2u);
  EXPECT_EQ(Linhas(Log("e21.txt")).size(), 1u);
  // The first X reading's failure reached its caller; the second is recorded.
  EXPECT_EQ(Linhas(Log("e16.txt")).size(), 1u);
  EXPECT_FALSE(Existe(Log("cupom.ini")));
}

}  // namespace
