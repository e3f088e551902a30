// What comes from outside the till, read by its grammar: V&SPague frames and
// replies, and the response files and backups of the file-exchange managers.
// Each input file of tests/data is one row, with the value it must give.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "VURuTEFComum.h"
#include "VURuTEFDPayGo.h"
#include "VURuTEFDVeSPagueProtocolo.h"
#include "VURuUtilBytes.h"
#include "VURuUtilTexto.h"

namespace {

namespace fs = std::filesystem;

AnsiString Dados(const std::string& Nome) {
  std::ifstream f(fs::path(QUORVI_TEST_DATA_DIR) / Nome, std::ios::binary);
  EXPECT_TRUE(f) << Nome;
  return AnsiString((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// The response as the back end holds it when the final reply arrives: the
// component's own lines of a CRT of 10,00 for document DOC1, then the reply.
void AplicarResposta(const AnsiString& Frame, TVURuTEFDRespVeSPague& R) {
  R.Clear();
  R.Conteudo().GravaInformacao(899, 100, "CRT");
  R.Conteudo().GravaInformacao(899, 101, "12");
  R.Conteudo().GravaInformacao(899, 102, "DOC1");
  R.Conteudo().GravaInformacao(899, 103, "1000");
  R.Conteudo().GravaInformacao(27, 0, "Cartao Vender|12");
  TVURuTEFDVeSPagueCmd c;
  c.SetFrameEnvio(Frame);
  AplicarRespostaVeSPague(c, c.Retorno(), R);
}

// A reply field as the response keeps it, unescaped.
std::string Campo(const TVURuTEFDRespVeSPague& R, const std::string& Nome) {
  for (const std::string& l : R.Conteudo().Conteudo())
    if (l.rfind(Nome + " = ", 0) == 0) return BytesAnsiParaTexto(TextoEscapadoParaBytes(l.substr(Nome.size() + 3)));
  return {};
}

TEST(VeSPagueEntradas, AReplyGivesTheAmountItStatesAndNeverTouchesTheComponentsLines) {
  struct Caso {
    const char* Arquivo;
    bool ValorInformado;
    double Valor;
    const char* QRCode;
  } casos[] = {
      {"vs_controle", true, 49.90, "QUJD"},
      // A value ending in "=" (Base64 padding) ends at its own closing quote.
      {"vs_valor_apos_igual", true, 49.90, "QUJD="},
      // Fields named like the component's keys are not the client's to set;
      // and without transacao_valor no amount is taken, not even the one asked.
      {"vs_campos_899", false, 0, ""},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.Arquivo);
    const AnsiString f = Dados(std::string("vespague/") + k.Arquivo);
    ASSERT_EQ(static_cast<unsigned char>(f[0]) % 2, 1u);  // the README's selector: a reply
    TVURuTEFDRespVeSPague r;
    AplicarResposta(f.substr(1), r);
    EXPECT_EQ(r.ValorInformado(), k.ValorInformado);
    EXPECT_DOUBLE_EQ(r.ValorTotal, k.Valor);
    EXPECT_EQ(r.NSU, "123456");
    EXPECT_EQ(r.Conteudo().LeInformacao(0, 0).GetAsString(), "");
    EXPECT_EQ(Campo(r, "transacao_qrcode"), k.QRCode);
    EXPECT_EQ(r.DocumentoVinculado, "DOC1");
    EXPECT_FALSE(r.CNFEnviado());
    EXPECT_EQ(r.Conteudo().LeInformacao(899, 103).GetAsString(), "1000");
    EXPECT_EQ(r.Finalizacao, "Cartao Vender|12");
    // A copy of the response is the response.
    TVURuTEFDRespVeSPague copia;
    copia.Assign(r);
    EXPECT_DOUBLE_EQ(copia.ValorTotal, r.ValorTotal);
    EXPECT_EQ(copia.ValorInformado(), r.ValorInformado());
  }
}

TEST(VeSPagueEntradas, OnlyTheProtocolsOwnFieldNamesAreCopied) {
  struct Caso {
    const char* Nome;
    bool Copiado;
  } casos[] = {{"transacao_valor", true}, {"mensagem", true}, {"transacao_comprovante_1via", true},
               {"retorno", false},        {"sequencial", false}, {"servico", false},
               {"e", true},               {"899-103", false}, {"027-000", false},
               {"Transacao_valor", false}, {"", false},       {"1abc", false}};
  for (const Caso& k : casos) EXPECT_EQ(CampoRespostaVeSPague(k.Nome), k.Copiado) << k.Nome;
}

TEST(VeSPagueEntradas, ValuesWrittenWithAddParamStringReadBackUnchanged) {
  // The README's pairs: "\x02" between pairs, "\x01" between name and value.
  const AnsiString f = Dados("vespague/vs_pares_igual");
  ASSERT_EQ(static_cast<unsigned char>(f[0]) % 4, 2u);
  TVURuTEFDVeSPagueCmd c;
  TStringList nomes, valores;
  for (std::size_t inicio = 1; inicio <= f.size();) {
    std::size_t fim = f.find('\x02', inicio);
    if (fim == std::string::npos) fim = f.size();
    const AnsiString par = f.substr(inicio, fim - inicio);
    const std::size_t sep = par.find('\x01');
    nomes.Add(par.substr(0, sep));
    valores.Add(BytesAnsiParaTexto(par.substr(sep + 1)));
    c.AddParamString(nomes[nomes.Count() - 1], valores[valores.Count() - 1]);
    inicio = fim + 1;
  }
  ASSERT_EQ(nomes.Count(), 2);
  EXPECT_EQ(valores[0], "QUJD=");
  // Beside them, the values that end a line early or look like escapes.
  const std::string dificeis[][2] = {{"barra", "\\x41 e C:\\pasta"}, {"aspas_quebra", "a\"\nb\"\r\nc\""},
                                     {"quebra_no_inicio", "\n\r\nx"}, {"vazio", ""},
                                     {"aspas", "\"\""},               {"acentos", "Débito à vista"}};
  for (const auto& d : dificeis) {
    nomes.Add(d[0]);
    valores.Add(d[1]);
    c.AddParamString(d[0], d[1]);
  }
  TVURuTEFDVeSPagueCmd lido;
  lido.SetFrameEnvio(c.FrameEnvio());
  ASSERT_EQ(lido.Params().Count(), nomes.Count());
  for (int i = 0; i < nomes.Count(); ++i) EXPECT_EQ(lido.GetParamString(nomes[i]), valores[i]) << nomes[i];
}

TEST(VeSPagueEntradas, AFrameReceivedIsSentAgainAsItCame) {
  const AnsiString f = Dados("vespague/vs_barra_invertida");
  ASSERT_EQ(static_cast<unsigned char>(f[0]) % 4, 0u);  // a frame as received
  TVURuTEFDVeSPagueCmd c;
  c.SetFrameEnvio(f.substr(1));
  // The client's escape of a backslash: the value is the text \x41, not "A".
  EXPECT_EQ(c.GetParamString("campo"), "\\x41");
  EXPECT_EQ(c.FrameEnvio(), f.substr(1));
  // A value set to that text goes on the wire the same way.
  TVURuTEFDVeSPagueCmd pedido;
  pedido.AddParamString("campo", "\\x41");
  EXPECT_EQ(pedido.FrameEnvio(), f.substr(1));
}

class RespostaArquivoTEF : public ::testing::Test {
 protected:
  void SetUp() override {
    pasta = fs::temp_directory_path() / ("quorvi-tefent-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(pasta);
  }
  void TearDown() override { fs::remove_all(pasta); }
  std::string Copia(const std::string& Nome) {
    const std::string destino = (pasta / Nome).string();
    std::ofstream(destino, std::ios::binary) << Dados("respostas/" + Nome);
    return destino;
  }
  fs::path pasta;
};

TEST_F(RespostaArquivoTEF, OnlyExactKeysAreFieldsAndTheOthersAreTold) {
  struct Caso {
    const char* Arquivo;
    const char* Aviso;  // the line told as ignored, "" for none
  } casos[] = {
      {"tef_controle", ""},
      {"tef_chave_invalida", "linha 5 ignorada: xyz = ADM"},      // not an ADM
      {"tef_chave_longa", "linha 4 ignorada: 003-0000 = 999999"},  // not 9.999,99
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.Arquivo);
    TVURuTEFDRespTXT r;
    std::vector<std::string> avisos;
    r.OnAviso = [&](const std::string& a) { avisos.push_back(a); };
    r.LeArquivo(Copia(k.Arquivo));
    EXPECT_EQ(r.Header, "CRT");
    EXPECT_EQ(r.ID, 7);
    EXPECT_DOUBLE_EQ(r.ValorTotal, 10.00);
    EXPECT_TRUE(r.TransacaoAprovada());
    if (*k.Aviso) {
      ASSERT_EQ(avisos.size(), 1u);
      EXPECT_NE(avisos[0].find(k.Aviso), std::string::npos) << avisos[0];
    } else {
      EXPECT_TRUE(avisos.empty());
    }
  }
}

TEST_F(RespostaArquivoTEF, TwoLinesOfOneKeyOrAnImpossibleCountRefuseTheFile) {
  const std::string duas = (pasta / "duas").string();
  std::ofstream(duas, std::ios::binary) << "000-000 = CRT\r\n003-000 = 1000\r\n003-000 = 999999\r\n";
  const std::string parcelas = (pasta / "parcelas").string();
  std::ofstream(parcelas, std::ios::binary) << "000-000 = CRT\r\n018-000 = 100\r\n";
  const std::string poucas = (pasta / "poucas").string();
  std::ofstream(poucas, std::ios::binary) << "000-000 = CRT\r\n018-000 = 50\r\n019-001 = 01012030\r\n";
  const std::string arquivos[] = {duas, parcelas, poucas, Copia("tef_028_grande")};
  for (const std::string& a : arquivos) {
    SCOPED_TRACE(a);
    TVURuTEFDRespTXT r;
    const auto inicio = std::chrono::steady_clock::now();
    EXPECT_THROW(r.LeArquivo(a), EVURuTEFArquivo);
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(2));
  }
  // A count the file holds stands: 12 instalments told without their lines.
  const std::string doze = (pasta / "doze").string();
  std::ofstream(doze, std::ios::binary) << "000-000 = CRT\r\n018-000 = 12\r\n";
  TVURuTEFDRespTXT r;
  r.LeArquivo(doze);
  EXPECT_EQ(r.QtdParcelas, 12);
}

TEST_F(RespostaArquivoTEF, ACopyEqualsTheResponse) {
  // As a backup (the only file that may carry the internal block): the amount
  // asked is no amount paid, on the copy nor on the copy's copy.
  TVURuTEFDRespTXT r;
  r.LeBackup(Copia("assign_899_103"));
  EXPECT_DOUBLE_EQ(r.ValorTotal, 0);
  r.SetIndiceFPG_ECF("03");
  r.SetOrdemPagamento(2);
  TVURuTEFDRespTXT copia;
  copia.Assign(r);
  EXPECT_DOUBLE_EQ(copia.ValorTotal, 0);
  EXPECT_FALSE(copia.ValorInformado());
  EXPECT_EQ(copia.IndiceFPG_ECF(), "03");
  EXPECT_EQ(copia.OrdemPagamento(), 2);
  TVURuTEFDRespTXT deNovo;
  deNovo.Assign(copia);
  EXPECT_DOUBLE_EQ(deNovo.ValorTotal, 0);
}

TEST_F(RespostaArquivoTEF, AMarkedFileThatIsNotUtf8ReadsTheSameAsItsBackup) {
  TVURuTEFDRespTXT r;
  r.LeArquivo(Copia("backup_bom"));
  const std::string backup = (pasta / "backup.tef").string();
  r.Conteudo().GravarArquivo(backup);
  TVURuTEFDRespTXT b;
  b.LeArquivo(backup);
  EXPECT_EQ(b.Conteudo().Conteudo(), r.Conteudo().Conteudo());
  EXPECT_EQ(b.Header, r.Header);
  EXPECT_EQ(r.TipoTransacao, 10);
  EXPECT_EQ(r.CodigoAutorizacaoTransacao, "987654");
  // A marked file that is UTF-8 is read as UTF-8.
  const std::string utf8 = (pasta / "utf8").string();
  std::ofstream(utf8, std::ios::binary) << "\xEF\xBB\xBF" "000-000 = CRT\r\n040-000 = Cart\xC3\xA3o\r\n";
  TVURuTEFDRespTXT u;
  u.LeArquivo(utf8);
  EXPECT_EQ(u.NomeAdministradora, "Cartão");
}

// A manager's answer is read by the manager's grammar: its fields at their own
// sequence, amounts as the grammar writes them, and none of the component's
// internal block, which only the component's backup of it may carry.
TEST_F(RespostaArquivoTEF, AManagersFileIsReadByItsGrammar) {
  const std::string base = "000-000 = CRT\r\n001-000 = 7\r\n009-000 = 0\r\n";
  struct Caso {
    const char* linhas;  // after the header, the identification and the status
    double valor;        // the amount read; < 0: the file is refused
    const char* motivo;  // in the refusal: the line and what it holds
  } casos[] = {
      {"003-000 = 4990\r\n", 49.90, ""},
      {"003-000 = 10,5\r\n", 10.50, ""},
      {"003-000 =  49,90 \r\n", 49.90, ""},
      {"003-000 = 005\r\n", 0.05, ""},
      {"003-000 = 4990\r\n010-009 = X\r\n300-007 = Y\r\n", 49.90, ""},  // no field: ignored
      {"003-000 = 4990\r\n899-103 = 500000\r\n", -1, "linha 5: 899-103 = 500000"},
      {"003-000 = 4990\r\n899-001 = S\r\n", -1, "linha 5: 899-001 = S"},
      {"003-000 = 4990\r\n899-102 = OUTRO\r\n", -1, "linha 5: 899-102"},
      {"003-000 = 4990\r\n003-080 = 999999\r\n", -1, "linha 5: 003-080"},
      {"002-001 = OUTRO\r\n003-000 = 4990\r\n", -1, "linha 4: 002-001"},
      {"003-000 = 4990\r\n003-000 = 10,5\r\n", -1, "a chave 003-000"},
      {"003-000 = 1.2.3,4\r\n", -1, "linha 4: 003-000 = 1.2.3,4"},
      {"003-000 = 12.34\r\n", -1, "linha 4"},
      {"003-000 = -100\r\n", -1, "linha 4"},
      {"003-000 = 10,555\r\n", -1, "linha 4"},
      {"003-000 = 10,\r\n", -1, "linha 4"},
      {"003-000 = 1e3\r\n", -1, "linha 4"},
      {"003-000 = 1234567890123456\r\n", -1, "linha 4"},
      {"003-000 = 4990\r\n018-000 = 1\r\n019-001 = 01012030\r\n020-001 = 4,9x\r\n", -1, "linha 7: 020-001"},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.linhas);
    const std::string a = (pasta / "resp.001").string();
    std::ofstream(a, std::ios::binary | std::ios::trunc) << base << k.linhas;
    TVURuTEFDRespTXT r;
    if (k.valor < 0) {
      try {
        r.LeArquivo(a);
        ADD_FAILURE() << "read";
      } catch (const EVURuTEFArquivo& e) {
        EXPECT_NE(std::string(e.what()).find(k.motivo), std::string::npos) << e.what();
      }
      continue;
    }
    r.LeArquivo(a);
    EXPECT_DOUBLE_EQ(r.ValorTotal, k.valor);
    EXPECT_TRUE(r.ValorInformado());
    EXPECT_FALSE(r.CNFEnviado());
  }
  // The component's backup of an answer, with its own block: the block is read,
  // and the amount is still the answer's.
  const std::string backup = (pasta / "backup.tef").string();
  std::ofstream(backup, std::ios::binary) << base << "003-000 = 4990\r\n899-001 = S\r\n899-002 = 03\r\n"
                                          << "899-103 = 500000\r\n";
  TVURuTEFDRespTXT b;
  b.LeBackup(backup);
  EXPECT_DOUBLE_EQ(b.ValorTotal, 49.90);
  EXPECT_TRUE(b.CNFEnviado());
  EXPECT_EQ(b.IndiceFPG_ECF(), "03");
  EXPECT_THROW(TVURuTEFDRespTXT().LeArquivo(backup), EVURuTEFArquivo);
  // PayGo's own fields keep to the same rules.
  const std::string paygo = (pasta / "paygo.001").string();
  std::ofstream(paygo, std::ios::binary) << base << "003-000 = 4990\r\n709-000 = 250\r\n";
  TVURuTEFDRespPayGo p;
  p.LeArquivo(paygo);
  EXPECT_DOUBLE_EQ(p.Desconto, 2.50);
  std::ofstream(paygo, std::ios::binary | std::ios::trunc) << base << "003-000 = 4990\r\n709-001 = 250\r\n";
  EXPECT_THROW(p.LeArquivo(paygo), EVURuTEFArquivo);
}

}  // namespace
