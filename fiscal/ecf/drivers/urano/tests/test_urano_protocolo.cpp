// The Urano protocol's texts without a port, and the exchange, state and
// registers on the scripted printer.

#include <gtest/gtest.h>

#include "ImpressoraUrano.h"
#include "VURuECFUranoProtocolo.h"

namespace urano_teste {

TEST(UranoProtocolo, ComandosERespostas) {
  EXPECT_EQ(urano::Comando("23XXXXX"), "\x1b" "f23XXXXX");
  EXPECT_EQ(urano::ComandoRegistro(7), "2407XXXXX");
  EXPECT_TRUE(urano::ComandoBruto("23XXXXX"));
  EXPECT_TRUE(urano::ComandoBruto("271XXXXX"));
  EXPECT_FALSE(urano::ComandoBruto("2407XXXXX"));
  struct Caso {
    std::string resposta;
    bool bruto;
    std::string dados, mensagem;
    bool semPapel;
    int bytes = 0;
  };
  const Caso casos[] = {
      {"!" + CompletarDireita("1234.56", 21), false, CompletarDireita("1234.56", 21), "", false, 21},
      // A register is its 21 bytes: one more, or garbage after a "!", is no
      // reply of the command.
      {"!" + CompletarDireita("000123", 21) + "5", false, "", "esperados 22 bytes, vieram 23", false, 21},
      {"!lixo", false, "", "esperados 1 bytes, vieram 5", false, 0},
      {"!", false, "", "", false, 0},
      {"Q", false, "", "Erro retornado pelo ECF: 81", false},
      {"\x07", false, "", "Erro retornado pelo ECF: 07", false},
      {"W", false, "", "Falta de Papel", true},
      {"\"", false, "", "Cancelamento inválido", false},
      {"", false, "", "Nenhuma resposta do ECF", false},
      // The state byte is no status.
      {"w", true, "w", "", false},
  };
  for (const Caso& c : casos) {
    const urano::Juizo j = urano::JulgaResposta(c.resposta, c.bruto, c.bytes);
    EXPECT_EQ(j.Dados, c.dados) << c.resposta;
    EXPECT_EQ(j.Mensagem, c.mensagem) << c.resposta;
    EXPECT_EQ(j.SemPapel, c.semPapel) << c.resposta;
  }
  EXPECT_EQ(urano::ValorRegistro(CompletarDireita("1234.56", 21)), 1234.56);
  EXPECT_EQ(urano::ValorRegistro(std::string(21, ' ')), 0);
  // Digits and one point only: a sign, an exponent, "nan" or "inf" is an
  // unreadable reply, never a value.
  for (const char* ruim : {"abc", "-12.50", "1e5", "nan", "inf", "1e300", "1.2.3"})
    EXPECT_THROW(urano::ValorRegistro(ruim), EVURuECFRespostaInvalida) << ruim;
}

TEST(UranoProtocolo, CamposDoItemEBlocos) {
  struct Caso {
    double qtd, preco;
    std::string quantidade, campoPreco;
    char tipo;
  };
  const Caso casos[] = {{2, 5.00, "0000002", "000000500", '0'},
                        {1.5, 2.345, "001,500", "000002345", '2'},
                        {999.999, 1, "999,999", "000001000", '2'},
                        {9999, 1, "0009999", "000000100", '0'}};
  for (const Caso& c : casos) {
    const urano::CamposItem f = urano::CamposDoItem(c.qtd, c.preco);
    EXPECT_EQ(f.Quantidade, c.quantidade) << c.qtd;
    EXPECT_EQ(f.Preco, c.campoPreco) << c.qtd;
    EXPECT_EQ(f.Tipo, c.tipo) << c.qtd;
  }
  // Three integer digits cannot hold 1000.5: it would go out as 000,500.
  EXPECT_THROW(urano::CamposDoItem(1000.5, 1), EVURuECFCMDInvalido);
  EXPECT_THROW(urano::CamposDoItem(1, 10000000.00), EVURuECFCMDInvalido);

  std::string texto;
  for (int i = 1; i <= 25; ++i) texto += "L" + std::to_string(i) + "\n";
  const auto blocos = urano::BlocosRelatorio(texto, 48);
  ASSERT_EQ(blocos.size(), 3u);
  for (const auto& b : blocos) EXPECT_EQ(b.size(), 480u);
  EXPECT_EQ(blocos[0].substr(0, 48), CompletarDireita("L1", 48));
  EXPECT_EQ(blocos[2].substr(4 * 48, 48), CompletarDireita("L25", 48));
  EXPECT_EQ(blocos[2].substr(5 * 48), std::string(480 - 5 * 48, '\0'));
}

class UranoPorta : public UranoNaPorta {};

TEST_F(UranoPorta, EstadoPeloByteDoComandoBruto) {
  const std::pair<char, TVURuECFEstado> casos[] = {{'2', estRequerZ},     {'v', estLivre},
                                                   {'w', estVenda},       {'x', estPagamento},
                                                   {'y', estPagamento},   {'|', estBloqueada},
                                                   {'}', estRelatorio},   {'\x7f', estRelatorio},
                                                   {'Q', estDesconhecido}};
  for (const auto& [byte, estado] : casos) {
    impressora.Estado(byte);
    EXPECT_EQ(d->GetEstado(), estado) << byte;
  }
  EXPECT_EQ(pty.PedidosInteiros().back(), "\x1b" "f23XXXXX");
}

TEST_F(UranoPorta, RegistrosERecusas) {
  impressora.Registro(1, "1234.56");
  impressora.Registro(32, "234.50");
  EXPECT_EQ(d->GetVendaBruta(), 1000.06);
  EXPECT_EQ(impressora.Lidos(), (std::vector<int>{1, 32}));
  EXPECT_EQ(pty.PedidosInteiros().front(), "\x1b" "f2401XXXXX");

  impressora.Erro("19", 'Q');
  EXPECT_EQ(Mensagem([&] { d->AbreGaveta(); }), "Erro retornado pela Impressora: Urano\n\nErro retornado pelo ECF: 81");
  d->IgnorarErroSemPapel = true;
  impressora.Erro("19", 'W');
  EXPECT_NO_THROW(d->AbreGaveta());
  // 21 bytes where 22 are due: the reader waits for the last until its time-out.
  impressora.Pedacos("2418", {{0, "!" + std::string(20, '0')}});
  EXPECT_THROW(d->GetNumCupom(), EVURuECFTimeOut);
  impressora.Pedacos("2418", {{0, "!" + std::string(20, '0')}});
  EXPECT_EQ(Mensagem([&] { d->GetNumCupom(); }), "Impressora Urano não está respondendo");
  EXPECT_EQ(d->BytesResp(), 0);
}

TEST_F(UranoPorta, NumCROLidoDeNovoAposAtivar) {
  impressora.Registro(23, "0001");
  EXPECT_EQ(d->GetNumCRO(), "0001");
  EXPECT_EQ(d->GetNumCRO(), "0001");
  impressora.Registro(23, "0002");
  d->Desativar();
  d->Ativar();
  EXPECT_EQ(d->GetNumCRO(), "0002");
  std::vector<int> lidos = impressora.Lidos();
  EXPECT_EQ(std::count(lidos.begin(), lidos.end(), 23), 2);
}

}  // namespace urano_teste
