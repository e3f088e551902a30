// The delivery closing's card through the TEF component and the fake payment
// manager: a window left without its commit (its Cancelar, the title bar's
// close) undoes the approval it holds at the client and lets the order go.
#include <filesystem>

#include "delivery_fixture.h"
#include "gerenciador_tef.h"
#include "uControleDeliveryFechamento.h"
#include "TefCartaoTeste.h"
#include "uTefCartao.h"

namespace {

using namespace delivery_teste;
namespace fs = std::filesystem;

class DeliveryFechamentoTef : public DeliveryBase {
 protected:
  void SetUp() override {
    DeliveryBase::SetUp();
    pasta = quorvi::test::PastaDoTeste("quorvi-deliverytef-");
    gerenciador = std::make_unique<teste::GerenciadorTEF>(pasta, nlohmann::json::object());
    SessaoAtual.dTEF_TIPO = gpTefDial;
    cartao = quorvi::test::CartaoTefDial(db, pasta, QStringLiteral("1"));
    tdb.Exec("insert into venda_pag_antecipado (id_venda, id_empresa, id_formapgto, valor)"
             " values (100, 1, 2, 42.5)");
  }
  void TearDown() override {
    DefineTefCartao(nullptr);
    cartao.reset();
    gerenciador.reset();
    fs::remove_all(pasta);
    DeliveryBase::TearDown();
  }
  // The finish window with its card approved and its document refused: open,
  // holding the approval.
  std::unique_ptr<TfrmControleDeliveryFechamento> AprovadoERecusado() {
    Pedido(100, 100, kDeliveryEmTransito);
    TConfigFechamentoDelivery c;
    c.bOcultarMenuFiscal = true;  // the card's form issues an NFC-e
    c.bAtivarNFCe = true;
    emissor.recusa = true;
    auto f = std::make_unique<TfrmControleDeliveryFechamento>(nullptr, 100, true, nullptr, c);
    f->id_entregador = 8;
    f->show();
    f->btConfirmaClick();
    EXPECT_EQ(f->Tag, 0);
    EXPECT_EQ(Um("select situacao from venda_tef where id_venda = 100"), "4");
    EXPECT_EQ(gerenciador->Headers(), "CRT");
    return f;
  }
  void ConfereDesfeito() {
    EXPECT_EQ(gerenciador->Headers(), "CRT NCN");
    EXPECT_EQ(Um("select situacao from venda_tef where id_venda = 100"), "2");
    EXPECT_EQ(Conta("venda_cobranca_cartao where id_venda = 100"), 0);
    EXPECT_EQ(Conta("encerravenda where ven_001 = 100"), 0);
  }

  std::string pasta;
  std::unique_ptr<teste::GerenciadorTEF> gerenciador;
  std::unique_ptr<TTefCartaoTEFD> cartao;
};

TEST_F(DeliveryFechamentoTef, CancelarDepoisDaAprovacaoDesfazOCartao) {
  auto f = AprovadoERecusado();
  f->btCancelarClick();
  ConfereDesfeito();
}

TEST_F(DeliveryFechamentoTef, FecharPelaBarraDeTituloDesfazOCartao) {
  auto f = AprovadoERecusado();
  f->close();
  EXPECT_FALSE(f->isVisible());
  ConfereDesfeito();
}

}  // namespace
