// The POS printer component end to end: tag-language receipts become the exact
// ESC/POS bytes on a file port and on a printer listening on loopback TCP; status
// answers of a scripted printer are decoded; the "DLL" port goes through the
// maker's (fake) library; data fields made safe never turn into tags.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "DeviceTesteUtil.h"
#include "PtyTeste.h"
#include "FakePosPrinterLib.h"
#include "PosTesteUtil.h"
#include "VURuDevice.h"
#include "VURuPlataforma.h"
#include "VURuPosPrinter.h"
#include "VURuPosTextoTag.h"

namespace fs = std::filesystem;

namespace {

// A receipt printer on 127.0.0.1: takes connections one after another, keeps
// every byte, and answers the requests it was scripted for as soon as a request
// ends what it has received since its last answer.
class ImpressoraTCP {
 public:
  std::map<AnsiString, AnsiString> Respostas;
  std::atomic<bool> Mudo{false};  // keeps every byte and answers nothing

  ImpressoraTCP() {
    fEscuta = socket(AF_INET, SOCK_STREAM, 0);
    int um = 1;
    setsockopt(fEscuta, SOL_SOCKET, SO_REUSEADDR, &um, sizeof um);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fEscuta, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t t = sizeof a;
    getsockname(fEscuta, reinterpret_cast<sockaddr*>(&a), &t);
    fPorta = ntohs(a.sin_port);
    listen(fEscuta, 4);
    fThread = std::thread([this] { Atender(); });
  }
  ~ImpressoraTCP() {
    fParar = true;
    fThread.join();
    close(fEscuta);
  }
  std::string Porta() const { return "TCP:127.0.0.1:" + std::to_string(fPorta); }

  // What arrived once Conexoes connections were closed by the printer component.
  AnsiString Recebido(int Conexoes = 1) {
    std::unique_lock<std::mutex> l(fTrava);
    fMudou.wait_for(l, std::chrono::seconds(5), [&] { return fFechadas >= Conexoes; });
    return fRecebido;
  }
  int Fechadas() {
    std::lock_guard<std::mutex> l(fTrava);
    return fFechadas;
  }

 private:
  void Atender() {
    while (!fParar) {
      pollfd p{fEscuta, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      const int c = accept(fEscuta, nullptr, nullptr);
      if (c < 0) continue;
      AnsiString pendente;
      for (;;) {
        pollfd pc{c, POLLIN, 0};
        if (poll(&pc, 1, 50) <= 0) {
          if (fParar) break;
          continue;
        }
        char buf[4096];
        const ssize_t n = read(c, buf, sizeof buf);
        if (n <= 0) break;
        std::lock_guard<std::mutex> l(fTrava);
        fRecebido.append(buf, static_cast<std::size_t>(n));
        pendente.append(buf, static_cast<std::size_t>(n));
        if (Mudo) continue;
        for (const auto& [pedido, resposta] : Respostas) {
          if (pendente.size() >= pedido.size() &&
              pendente.compare(pendente.size() - pedido.size(), pedido.size(), pedido) == 0) {
            if (!resposta.empty()) (void)!write(c, resposta.data(), resposta.size());
            pendente.clear();
            break;
          }
        }
      }
      close(c);
      std::lock_guard<std::mutex> l(fTrava);
      ++fFechadas;
      fMudou.notify_all();
    }
  }

  int fEscuta = -1;
  int fPorta = 0;
  std::atomic<bool> fParar{false};
  std::thread fThread;
  std::mutex fTrava;
  std::condition_variable fMudou;
  AnsiString fRecebido;
  int fFechadas = 0;
};

class PastaTemporaria {
 public:
  PastaTemporaria() {
    char modelo[] = "/tmp/quorvi-pos-XXXXXX";
    fPasta = mkdtemp(modelo);
  }
  ~PastaTemporaria() {
    std::error_code ec;
    fs::remove_all(fPasta, ec);
  }
  std::string Arquivo(const std::string& Nome) const { return fPasta + "/" + Nome; }

 private:
  std::string fPasta;
};

AnsiString LerArquivo(const std::string& Nome) {
  std::ifstream f(Nome, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

void PrepararEpson(TVURuPosPrinter& P, const std::string& Porta, int Colunas) {
  P.SetModelo(ppEscPosEpson);
  P.SetPorta(Porta);
  P.ColunasFonteNormal = Colunas;
  P.LinhasEntreCupons = 1;
}

// A receipt using the tags every receipt of the system uses.
const char* const kCupom =
    "<ce>Padaria Pão Bom</ce>\n"
    "</linha_simples>\r\n"
    "<n>TOTAL</n> R$ 10,00\n"
    "<ad>Obrigado</ad>\r"
    "<c><ce>Volte sempre</ce></c>\n"
    "<qrcode>ABC</qrcode>\n"
    "</logo></abre_gaveta></corte_parcial>"
    "Via 2\n"
    "</corte_total>";

// The bytes of kCupom for an Epson printer of N columns in code page 850, from
// the maker's command reference.
AnsiString CupomEsperado(int N) {
  const auto centro = [](const AnsiString& t, int n) {
    const std::size_t f = static_cast<std::size_t>((n - static_cast<int>(t.size())) / 2);
    AnsiString r = AnsiString(f, ' ') + t;
    return r + AnsiString(static_cast<std::size_t>(n) - r.size(), ' ');
  };
  const int condensado = N * 4 / 3;  // the condensed font has 4/3 of the columns
  AnsiString r = Hx("1B 32 1B 74 02");  // default line spacing, code page 850
  r += centro("Padaria P\xC6o Bom", N) + "\n";
  r += AnsiString(static_cast<std::size_t>(N), '-') + "\n";
  r += Hx("1B 21 08 'TOTAL' 1B 21 00 ' R$ 10,00' 0A");
  r += AnsiString(static_cast<std::size_t>(N) - 8, ' ') + "Obrigado\n";
  r += Hx("1B 21 01") + centro("Volte sempre", condensado) + Hx("1B 21 00 0A");
  r += Hx("1D 28 6B 04 00 31 41 32 00  1D 28 6B 03 00 31 43 04  1D 28 6B 03 00 31 45 30"
          "1D 28 6B 06 00 31 50 30 'ABC' 1D 28 6B 03 00 31 51 30 0A");
  r += Hx("1D 28 4C 06 00 30 45 20 20 01 01");  // stored logo, key codes "  "
  r += Hx("1B 70 00 32 C8");                    // drawer 1: 100 ms on, 400 ms off
  r += Hx("20 0A 1D 56 01");                    // one line, partial cut
  r += Hx("'Via 2' 0A 20 0A 1D 56 00");         // full cut
  return r;
}

}  // namespace

TEST(PosPrinter, CupomNaPortaArquivoEmBytesExatos) {
  for (int colunas : {42, 48, 64}) {
    SCOPED_TRACE(colunas);
    PastaTemporaria pasta;
    const std::string arquivo = pasta.Arquivo("cupom.txt");
    TVURuPosPrinter p;
    PrepararEpson(p, arquivo, colunas);
    p.Ativar();
    p.Imprimir(kCupom);
    p.Imprimir("fim\n");  // the same session: no second initialisation
    p.Desativar();
    EXPECT_EQ(HexDe(LerArquivo(arquivo)), HexDe(CupomEsperado(colunas) + "fim\n"));
  }
}

TEST(PosPrinter, CupomNaImpressoraTCP) {
  for (int colunas : {42, 48, 64}) {
    SCOPED_TRACE(colunas);
    ImpressoraTCP impressora;
    TVURuPosPrinter p;
    PrepararEpson(p, impressora.Porta(), colunas);
    p.Ativar();
    p.Imprimir(kCupom);
    p.Desativar();
    EXPECT_EQ(HexDe(impressora.Recebido(1)), HexDe(CupomEsperado(colunas)));
  }
}

TEST(PosPrinter, ControlePortaReiniciaCadaTrabalhoNaRede) {
  ImpressoraTCP impressora;
  TVURuPosPrinter p;
  PrepararEpson(p, impressora.Porta(), 48);
  p.ControlePorta = true;
  p.Imprimir("um\n");  // inactive: activates by itself
  EXPECT_TRUE(p.GetAtivo());
  EXPECT_FALSE(p.Device()->GetAtivo());  // the port is open only around each send
  p.Imprimir("dois\n");
  EXPECT_EQ(HexDe(impressora.Recebido(2)), HexDe(Hx("1B 32 1B 74 02 'um' 0A 1B 32 1B 74 02 'dois' 0A")));
}

TEST(PosPrinter, EnvioCopiasEQuebrasDeLinha) {
  PastaTemporaria pasta;
  const std::string arquivo = pasta.Arquivo("saida.txt");
  TVURuPosPrinter p;
  PrepararEpson(p, arquivo, 48);
  EXPECT_THROW(p.Imprimir("x"), EPosPrinterException);  // "Não está Ativo"
  p.Ativar();
  // A job holding the initialisation itself is sent as it stands.
  p.Imprimir(Hx("1B 32 1B 74 02 'a' 0D 0A 'b' 0D 'c' 0A"), false, false, false, 2);
  p.Imprimir("nada", false, true, true, 0);
  p.Buffer.Add("linha 1");
  p.Buffer.Add("linha 2");
  p.Imprimir("<n>fim</n>", true);
  EXPECT_EQ(p.Buffer.Count(), 0);
  p.Desativar();
  EXPECT_EQ(HexDe(LerArquivo(arquivo)),
            HexDe(Hx("1B 32 1B 74 02 'a' 0A 'b' 0A 'c' 0A  1B 32 1B 74 02 'a' 0A 'b' 0A 'c' 0A"
                     "'linha 1' 0A 'linha 2' 0A 1B 21 08 'fim' 1B 21 00 0A")));
}

TEST(PosPrinter, BufferEsvaziaAcimaDoLimite) {
  PastaTemporaria pasta;
  const std::string arquivo = pasta.Arquivo("saida.txt");
  TVURuPosPrinter p;
  PrepararEpson(p, arquivo, 48);
  p.LinhasBuffer = 10;
  p.Ativar();
  for (int i = 1; i <= 10; ++i) p.Buffer.Add(std::to_string(i));
  EXPECT_EQ(p.Buffer.Count(), 10);
  EXPECT_EQ(LerArquivo(arquivo), "");
  p.Buffer.Add("11");
  EXPECT_EQ(p.Buffer.Count(), 0);
  p.Desativar();
  EXPECT_EQ(LerArquivo(arquivo), Hx("1B 32 1B 74 02") + "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n");
}

TEST(PosPrinter, PaginaDeCodigoAntesDasTags) {
  struct Caso {
    TVURuPosPaginaCodigo Pagina;
    const char* Texto;
    AnsiString Esperado;
  } casos[] = {
      {pc850, "ação<n>", Hx("1B 32 1B 74 02 'a' 87 C6 'o' 1B 21 08")},
      {pc437, "ç", Hx("1B 32 1B 74 00 87")},
      {pc860, "ã", Hx("1B 32 1B 74 03 84")},
      {pc1252, "ã", Hx("1B 32 1B 74 10 E3")},
      {pcUTF8, "ã", Hx("1B 32 C3 A3")},
      // No code page: accents removed, and raw control bytes of the text become
      // blanks while the tags' command bytes stay.
      {pcNone, "ação\x1B" "E<n>", Hx("1B 32 'acao E' 1B 21 08")},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Texto);
    PastaTemporaria pasta;
    const std::string arquivo = pasta.Arquivo("saida.txt");
    TVURuPosPrinter p;
    PrepararEpson(p, arquivo, 48);
    p.PaginaDeCodigo = c.Pagina;
    p.Ativar();
    p.Imprimir(c.Texto);
    p.Desativar();
    EXPECT_EQ(HexDe(LerArquivo(arquivo)), HexDe(c.Esperado));
  }
}

TEST(PosPrinter, TagsDoComponente) {
  struct Caso {
    const char* Texto;
    AnsiString Esperado;
  } casos[] = {
      // Unsupported by the Epson set: a simple tag vanishes, a block prints its text.
      {"<i>x</i><msi>123</msi>", "x123"},
      {"<ce><n>ab</n></ce>", Hx("'    ' 1B 21 08 'ab' 1B 21 00 '    '")},  // command bytes take no column
      {"<ce>abcdefghijkl</ce>", "abcdefghij"},                          // cut to the columns
      {"<ae>ab</ae>|", "ab        |"},
      {"</corte>", Hx("20 0A 1D 56 00")},
      {"</pular_linhas></lf></cr>", Hx("20 0A 20 0A 0D")},
      {"<e>x</e>", Hx("1B 21 20 'x' 1B 21 00")},
      {"</fn></zera>", Hx("1B 21 00 1B 40 1B 32 1B 74 02")},
      {"<abre_gaveta>2</abre_gaveta>", Hx("1B 70 01 32 C8")},
      {"<qrcode_largura>99</qrcode_largura><qrcode_error>2</qrcode_error><qrcode>A</qrcode>",
       Hx("1D 28 6B 04 00 31 41 32 00 1D 28 6B 03 00 31 43 10 1D 28 6B 03 00 31 45 32"
          "1D 28 6B 04 00 31 50 30 'A' 1D 28 6B 03 00 31 51 30")},
      {"<logo_imprimir>0</logo_imprimir></logo>", ""},
      {"<ean13>789-1234</ean13>", Hx("1D 77 02 1D 68 32 1D 48 00 1D 6B 43 0C '000007891234'")},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Texto);
    PastaTemporaria pasta;
    const std::string arquivo = pasta.Arquivo("saida.txt");
    TVURuPosPrinter p;
    PrepararEpson(p, arquivo, 10);
    p.Ativar();
    p.Imprimir(Hx("1B 32 1B 74 02"), false, false, false);  // initialised: only the job's bytes follow
    p.Imprimir(c.Texto);
    p.Desativar();
    EXPECT_EQ(HexDe(LerArquivo(arquivo)), HexDe(Hx("1B 32 1B 74 02") + c.Esperado));
  }
}

TEST(PosPrinter, CortaPapelDesligadoSoAlimenta) {
  PastaTemporaria pasta;
  const std::string arquivo = pasta.Arquivo("saida.txt");
  TVURuPosPrinter p;
  PrepararEpson(p, arquivo, 48);
  p.CortaPapel = false;
  p.LinhasEntreCupons = 2;
  p.TipoCorte = ctParcial;
  p.Ativar();
  p.Imprimir("</corte>");
  p.CortarPapel(true);  // the direct command always cuts
  p.Desativar();
  EXPECT_EQ(HexDe(LerArquivo(arquivo)), HexDe(Hx("1B 32 1B 74 02 20 0A 20 0A 1D 56 01")));
}

TEST(PosPrinter, TextoSeguroNuncaViraTag) {
  struct Caso {
    const char* Dado;
    const char* Impresso;
  } casos[] = {
      {"Ana <n>Souza</n>", "Ana <n>Souza</n>"},
      {"sem cebola</ce></corte>", "sem cebola</ce></corte>"},
      {"<ignorar_tags>x</ignorar_tags><corte>", "<ignorar_tags>x</ignorar_tags><corte>"},
      {"1 < 2 > 0", "1 < 2 > 0"},
      {"ESC\x1B" "@fim", "ESC @fim"},
      {"<<qrcode>>", "<<qrcode>>"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Dado);
    const AnsiString seguro = TextoSeguroParaTags(c.Dado);
    PastaTemporaria pasta;
    const std::string arquivo = pasta.Arquivo("saida.txt");
    TVURuPosPrinter p;
    PrepararEpson(p, arquivo, 48);
    p.Ativar();
    p.Imprimir(Hx("1B 32 1B 74 02"), false, false, false);
    // Inside a block and in plain text alike.
    p.Imprimir("<ae>" + seguro + "</ae>|" + seguro + "|");
    p.Desativar();
    std::string esperado = c.Impresso;
    esperado.resize(48, ' ');
    EXPECT_EQ(LerArquivo(arquivo), Hx("1B 32 1B 74 02") + esperado + "|" + c.Impresso + "|");
  }
}

TEST(PosPrinter, PortaArquivoSoEscreve) {
  PastaTemporaria pasta;
  TVURuPosPrinter p;
  PrepararEpson(p, pasta.Arquivo("saida.txt"), 48);
  const TVURuPosPrinterStatus st = p.LerStatusImpressora(3);
  EXPECT_TRUE(st == TVURuPosPrinterStatus{stApenasEscrita});
  EXPECT_EQ(p.TemCheque(), -1);
  EXPECT_EQ(p.TemGuilhotina(), -1);
  try {
    p.LerInfoImpressora();
    FAIL();
  } catch (const EPosPrinterException& e) {
    EXPECT_STREQ(e.what(), "Leitura de Informações não disponível na porta: dtFile");
  }
}

namespace {

// The answers of an Epson printer with a cutter and no slip station.
void RoteiroEpson(ImpressoraTCP& I, char Status1, char Status2, char Status4) {
  I.Respostas[Hx("10 04 01")] = AnsiString(1, Status1);
  I.Respostas[Hx("10 04 02")] = AnsiString(1, Status2);
  I.Respostas[Hx("10 04 04")] = AnsiString(1, Status4);
  I.Respostas[Hx("1D 49 42")] = AnsiString("_EPSON\0", 7);
  I.Respostas[Hx("1D 49 41")] = AnsiString("1.00\0", 5);
  I.Respostas[Hx("1D 49 43")] = AnsiString("TM-T20\0", 7);
  I.Respostas[Hx("1D 49 44")] = AnsiString("X1\0", 3);
  I.Respostas[Hx("1D 49 32")] = AnsiString(1, '\x02');
}

}  // namespace

TEST(PosPrinter, StatusDecodificadoDasRespostas) {
  struct Caso {
    char S1, S2, S4;
    bool Invertido;
    TVURuPosPrinterStatus Esperado;
    const char* Erro;  // what a job with VerificarImpressora raises
  } casos[] = {
      {0x16, 0x12, 0x12, false, {}, nullptr},
      {0x16, 0x32, 0x12, false, {stSemPapel}, "Impressora Sem Papel"},
      {0x12, 0x16, 0x1E, false, {stGavetaAberta, stTampaAberta, stPoucoPapel}, "Impressora com Tampa Aberta"},
      {0x12, 0x12, 0x12, true, {}, nullptr},  // inverted drawer sensor
      {0x1E, 0x12, 0x12, false, {stOffLine}, "Impressora Desligada"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(static_cast<int>(c.S1) * 10000 + c.S2 * 100 + c.S4);
    ImpressoraTCP impressora;
    RoteiroEpson(impressora, c.S1, c.S2, c.S4);
    TVURuPosPrinter p;
    PrepararEpson(p, impressora.Porta(), 48);
    p.ConfigGaveta.SinalInvertido = c.Invertido;
    const TVURuPosPrinterStatus st = p.LerStatusImpressora(1);
    EXPECT_EQ(st.Bits(), c.Esperado.Bits());
    EXPECT_FALSE(p.GetAtivo());  // left as it was found
    EXPECT_EQ(p.TemGuilhotina(), 1);
    EXPECT_EQ(p.TemCheque(), 0);
    p.VerificarImpressora = true;
    p.Ativar();
    if (c.Erro) {
      try {
        p.Imprimir("x");
        ADD_FAILURE() << "no error";
      } catch (const EPosPrinterException& e) {
        EXPECT_STREQ(e.what(), c.Erro);
      }
    } else {
      p.Imprimir("x");
    }
  }
}

TEST(PosPrinter, PortaDLLPelaBibliotecaDoFabricante) {
  using namespace fake_posprinter;
  PastaBibliotecas pasta;
  TVURuPosPrinter p;
  p.SetPorta("DLL");
  EXPECT_EQ(p.Device()->GetDeviceType(), dtHook);
  try {
    p.Ativar();
    FAIL();
  } catch (const EPosPrinterException& e) {
    EXPECT_STREQ(e.what(), "Nenhuma biblioteca de modo USB encontrada");
  }

  pasta.Copiar(kEpson);
  Fake fake(pasta, kEpson);
  fake.DefinirRetorno("Le_Status_Gaveta", 2);
  p.Ativar();
  ASSERT_NE(p.Hook(), nullptr);
  EXPECT_EQ(p.Hook()->PrinterName(), "EPSON");
  EXPECT_EQ(p.GetModelo(), ppEscPosEpson);  // the hook's dialect
  EXPECT_STREQ(fake.UltimaPorta(), "USB");
  p.Imprimir("<n>ok</n>");
  EXPECT_EQ(HexDe(fake.Enviado()), HexDe(Hx("1B 32 1B 74 02 1B 21 08 'ok' 1B 21 00")));
  // Drawer closed (library flag set); the other requests answer nothing usable.
  EXPECT_FALSE(p.LerStatusImpressora(1).Contem(stGavetaAberta));
  p.Desativar();
  EXPECT_EQ(fake.Chamadas("FechaPorta"), 1);

  p.SetPorta("DLL:XPTO");
  try {
    p.Ativar();
    FAIL();
  } catch (const EPosPrinterException& e) {
    EXPECT_STREQ(e.what(), "Marca XPTO, não tem suporte em modo USB");
  }
}

TEST(PosPrinter, CalculosDeAltura) {
  struct Caso {
    int Tamanho, Altura;
  } casos[] = {{0, 248}, {19, 248}, {20, 280}, {121, 376}, {599, 696}};
  for (const Caso& c : casos) EXPECT_EQ(TVURuPosPrinter::CalcularAlturaQRCodeAlfaNumM(std::string(c.Tamanho, 'A')), c.Altura);
  EXPECT_THROW(TVURuPosPrinter::CalcularAlturaQRCodeAlfaNumM(std::string(600, 'A')), EPosPrinterException);
  TVURuPosPrinter p;
  EXPECT_EQ(p.CalcularAlturaTexto(3), 186);
  p.EspacoEntreLinhas = 30;
  EXPECT_EQ(p.CalcularAlturaTexto(3), 96);
  EXPECT_EQ(p.CalcularLinhasAltura(80), 2);   // 2.5 to even
  EXPECT_EQ(p.CalcularLinhasAltura(112), 4);  // 3.5 to even
  EXPECT_EQ(p.ConfigurarRegiaoModoPagina(1, 2, 3, 4),
            "<mp_esquerda>1</mp_esquerda><mp_topo>2</mp_topo><mp_altura>3</mp_altura>"
            "<mp_largura>4</mp_largura><mp_espaco>30</mp_espaco></mp_configurar>");
}

TEST(PosPrinter, AjusteDosCodigosDeBarras) {
  struct Caso {
    const char* Tag;
    const char* Dado;
    const char* Ajustado;
  } casos[] = {
      {"<upca>", "12-34", "00000001234"}, {"<ean13>", "7891234567890123", "789123456789"},
      {"<ean8>", "12", "0000012"},        {"<inter>", "a123", "0123"},
      {"<code39>", "ab-C 1%", "-C 1%"},  {"<codabar>", "A12:bx", "A12:b"},
      {"<code128>", "a\x01z", "a\x01z"},  {"<msi>", "1a2", "12"},
  };
  for (const Caso& c : casos) EXPECT_EQ(TVURuPosPrinter::AjustarCodBarras(c.Dado, c.Tag), c.Ajustado) << c.Tag;
  EXPECT_EQ(TVURuPosPrinter::AjustarCodBarras(std::string(300, '1'), "<code128c>").size(), 255u);
}

TEST(PosPrinter, GanchoDeEnvioELog) {
  PastaTemporaria pasta;
  const std::string arquivo = pasta.Arquivo("saida.txt");
  const std::string log = pasta.Arquivo("pos.log");
  TVURuPosPrinter p;
  PrepararEpson(p, arquivo, 48);
  p.ArqLOG = log;
  AnsiString tomado;
  p.Ativar();  // activation gives the send back to the dialect: the handler comes after
  p.OnEnviarStringDevice = [&](const std::string& Texto, bool& Tratado) {
    tomado += Texto;
    Tratado = true;
  };
  p.Imprimir("<n>a</n>");
  p.Desativar();
  EXPECT_EQ(LerArquivo(arquivo), "");  // the handler took the job over
  EXPECT_EQ(HexDe(tomado), HexDe(Hx("1B 32 1B 74 02 1B 21 08 'a' 1B 21 00")));
  const std::string linhas = LerArquivo(log);
  EXPECT_NE(linhas.find("ATIVAR - "), std::string::npos);
  EXPECT_NE(linhas.find("  - Tipo...: File"), std::string::npos);
  EXPECT_NE(linhas.find(" - Imprimir, Copias:1, DecodificarTags:SIM, TraduzirTags:SIM\r\n"), std::string::npos);
  EXPECT_NE(linhas.find(" - TraduzirTag(<n>) -> [ESC]![BS]\r\n"), std::string::npos);
  EXPECT_NE(linhas.find(" - EnviarStringDevice - Inicializando: [ESC]2[ESC]t[STX]\r\n"), std::string::npos);
  EXPECT_NE(linhas.find("DESATIVAR - "), std::string::npos);
}

TEST(PosPrinter, ChequeNaPortaArquivoNaoEspera) {
  PastaTemporaria pasta;
  const std::string arquivo = pasta.Arquivo("cheque.txt");
  TVURuPosPrinter p;
  PrepararEpson(p, arquivo, 48);
  p.Ativar();
  ASSERT_EQ(p.TemCheque(), -1);  // a file cannot answer: the cheque is not refused
  p.ImprimirCheque(1, 1234.5, EncodeDate(2026, 12, 16), "Fornecedor Ltda", "Campinas", "ref 12", true, 1);
  p.Desativar();
  const AnsiString bytes = LerArquivo(arquivo);
  for (const char* campo : {"#1.234,50#", "Fornecedor Ltda", "Campinas", "16", "Dezembro", "2026", "ref 12"})
    EXPECT_NE(bytes.find(campo), AnsiString::npos) << campo;
  // Page mode on, the quarter-turned cheque region, and the page printed and left.
  EXPECT_NE(bytes.find(Hx("1B 4C 1B 54 01 1B 32 1B 57 00 00 00 00 1C 02 5A 03")), AnsiString::npos);
  EXPECT_NE(bytes.find(Hx("1B 0C 1B 53 0C")), AnsiString::npos);
}

TEST(PosPrinter, EsperaDoChequeCanceladaEjeta) {
  ImpressoraTCP impressora;
  RoteiroEpson(impressora, 0x16, 0x12, 0x12);
  impressora.Respostas[Hx("1D 49 32")] = AnsiString(1, '\x08');  // slip station with MICR
  // Slip station waiting for the cheque, which has not reached the top of form.
  impressora.Respostas[Hx("10 04 05")] = AnsiString(1, '\x6C');
  impressora.Respostas[Hx("10 04 08 01")] = AnsiString(1, '\x6C');
  TVURuPosPrinter p;
  PrepararEpson(p, impressora.Porta(), 48);
  std::vector<TVURuPosOperacaoCheque> operacoes;
  p.OnAguardarCheque = [&](const TVURuPosPrinterStatus& St, TVURuPosOperacaoCheque Op, bool& Cancelar) {
    EXPECT_TRUE(St.Contem(stAguardandoSlip));
    operacoes.push_back(Op);
    if (Op == agcImpressao) Cancelar = true;  // the operator gives up
  };
  p.Ativar();
  ASSERT_EQ(p.TemCheque(), 1);
  p.ImprimirTextoCheque(10, 20, "Teste", true, 1);
  p.Desativar();
  EXPECT_EQ(operacoes, (std::vector<TVURuPosOperacaoCheque>{agcImpressao, agcCancelado}));
  const AnsiString recebido = impressora.Recebido(1);
  EXPECT_NE(recebido.find(Hx("1B 3D 01 1B 66 00 0A 1B 4A 00")), AnsiString::npos);  // wait 1 s for the slip
  EXPECT_NE(recebido.find(Hx("10 05 03 18 1B 53 1C 61 32 0C")), AnsiString::npos);  // ejected
  EXPECT_EQ(recebido.find("Teste"), AnsiString::npos);                             // nothing printed
}

TEST(PosPrinter, ControlePortaSerialInicializaSoUmaVez) {
  PtyTeste pty;
  ASSERT_TRUE(pty.Ok());
  const int mestre = pty.Mestre();
  TVURuPosPrinter p;
  PrepararEpson(p, pty.Caminho(), 48);
  ASSERT_EQ(p.Device()->GetDeviceType(), dtSerial);
  p.ControlePorta = true;
  // Each job read off the line before the next: opening the port discards what
  // is still queued, and a pseudo-terminal counts bytes its far end has not read
  // as queued (a real port has sent them when the close drained it).
  const auto ler = [&](std::size_t Tamanho) {
    AnsiString r;
    for (int i = 0; i < 40 && r.size() < Tamanho; ++i) {
      pollfd pf{mestre, POLLIN, 0};
      if (poll(&pf, 1, 50) <= 0) continue;
      char buf[256];
      const ssize_t n = read(mestre, buf, sizeof buf);
      if (n > 0) r.append(buf, static_cast<std::size_t>(n));
    }
    return r;
  };
  p.Imprimir("um\n");
  const AnsiString primeiro = ler(8);
  p.Imprimir("dois\n");  // a serial printer keeps its state between port sessions
  const AnsiString segundo = ler(5);
  EXPECT_EQ(HexDe(primeiro), HexDe(Hx("1B 32 1B 74 02 'um' 0A")));
  EXPECT_EQ(HexDe(segundo), HexDe(Hx("'dois' 0A")));
}

namespace {

// A caller's own dialect: text mode with its own bold.
class DialetoProprio : public TVURuPosPrinterClass {
 public:
  using TVURuPosPrinterClass::TVURuPosPrinterClass;
  int Configuracoes = 0;
  void Configurar() override {
    ++Configuracoes;
    TVURuPosPrinterClass::Configurar();
  }
  bool TraduzirTag(const AnsiString& ATag, AnsiString& TagTraduzida) override {
    if (ATag != "<n>" && ATag != "</n>") return false;
    TagTraduzida = "*";
    return true;
  }
};

}  // namespace

TEST(PosPrinter, ModeloExternoFicaComQuemOCriou) {
  PastaTemporaria pasta;
  const std::string arquivo = pasta.Arquivo("saida.txt");
  TVURuPosPrinter p;
  EXPECT_THROW(p.SetModelo(ppExterno), EPosPrinterException);  // "Nenhum Modelo Externo atribuído"
  DialetoProprio proprio(&p);
  p.SetPorta(arquivo);
  p.SetModeloExterno(&proprio);
  EXPECT_EQ(p.GetModelo(), ppExterno);
  EXPECT_EQ(p.PosPrinter(), &proprio);
  p.Ativar();
  EXPECT_EQ(proprio.Configuracoes, 2);  // when set and on activation
  p.Imprimir("<n>x</n> <e>y</e>");
  p.Desativar();
  EXPECT_EQ(LerArquivo(arquivo), "*x* y");
  p.SetModeloExterno(nullptr);  // back to text mode; the caller's object is not freed
  EXPECT_EQ(p.GetModelo(), ppTexto);
  EXPECT_NE(p.PosPrinter(), &proprio);
  p.SetModelo(ppEscPosEpson);
}

namespace {

using RelogioPos = std::chrono::steady_clock;

// An Epson printer with a slip station that waits for the cheque and never sees
// it reach the top of form.
void RoteiroChequeEsperando(ImpressoraTCP& I) {
  RoteiroEpson(I, 0x16, 0x12, 0x12);
  I.Respostas[Hx("1D 49 32")] = AnsiString(1, '\x08');
  I.Respostas[Hx("10 04 05")] = AnsiString(1, '\x6C');
  I.Respostas[Hx("10 04 08 01")] = AnsiString(1, '\x6C');
}

}  // namespace

// The wait for a cheque ends, reported as cancelled, when the printer stops
// answering and when the cheque never comes within the time asked for.
TEST(PosPrinter, EsperaDoChequeTemFim) {
  for (bool calar : {true, false}) {
    SCOPED_TRACE(calar ? "printer stops answering" : "cheque never comes");
    ImpressoraTCP impressora;
    RoteiroChequeEsperando(impressora);
    TVURuPosPrinter p;
    PrepararEpson(p, impressora.Porta(), 48);
    // The station's margin for loading a cheque is waited for in full when none
    // comes; a short one keeps the test short.
    p.FolgaChequeMs = 200;
    std::vector<TVURuPosOperacaoCheque> operacoes;
    const auto inicio = RelogioPos::now();
    p.OnAguardarCheque = [&](const TVURuPosPrinterStatus&, TVURuPosOperacaoCheque Op, bool& Cancelar) {
      if (Op != agcSleep) operacoes.push_back(Op);
      if (Op == agcImpressao && calar) impressora.Mudo = true;
      // Only so a wait that never ends fails the test instead of hanging it.
      if (RelogioPos::now() - inicio > std::chrono::seconds(12)) Cancelar = true;
    };
    p.Ativar();
    ASSERT_EQ(p.TemCheque(), 1);
    p.ImprimirTextoCheque(10, 20, "Teste", true, 1);
    const auto duracao = RelogioPos::now() - inicio;
    p.Desativar();
    EXPECT_LT(duracao, std::chrono::seconds(8));
    ASSERT_FALSE(operacoes.empty());
    EXPECT_EQ(operacoes.back(), agcCancelado);
    const AnsiString recebido = impressora.Recebido(1);
    EXPECT_NE(recebido.find(Hx("10 05 03 18 1B 53 1C 61 32 0C")), AnsiString::npos);  // ejected
    EXPECT_EQ(recebido.find("Teste"), AnsiString::npos);
  }
}

// A printer that answers status but not identification is asked for its
// identification once per activation; the status reads after that are clean.
TEST(PosPrinter, CapacidadesSemRespostaLidasUmaVezPorAtivacao) {
  ImpressoraTCP impressora;
  impressora.Respostas[Hx("10 04 01")] = AnsiString(1, '\x16');
  impressora.Respostas[Hx("10 04 02")] = AnsiString(1, '\x12');
  impressora.Respostas[Hx("10 04 04")] = AnsiString(1, '\x12');
  TVURuPosPrinter p;
  PrepararEpson(p, impressora.Porta(), 48);
  p.Ativar();
  EXPECT_FALSE(p.LerStatusImpressora(1).Contem(stErroLeitura));
  const auto inicio = RelogioPos::now();
  EXPECT_FALSE(p.LerStatusImpressora(1).Contem(stErroLeitura));
  EXPECT_LT(RelogioPos::now() - inicio, std::chrono::milliseconds(400));
  EXPECT_EQ(p.TemCheque(), -1);
  p.Desativar();
  p.Ativar();  // a new activation asks again
  p.LerStatusImpressora(1);
  p.Desativar();
  EXPECT_EQ(Contar(impressora.Recebido(2), Hx("1D 49 42")), 2);
}

// Every model activates with a dialect of its own: none falls back to plain
// text, which would drop its drawer, cut and styles and still report the job
// as done.
TEST(PosPrinter, TodoModeloAtivaComSeuDialeto) {
  PastaTemporaria pasta;
  const std::string arquivo = pasta.Arquivo("saida.txt");
  for (TVURuPosPrinterModelo m : {ppEscPosEpson, ppEscBematech, ppEscDaruma, ppEscVox, ppEscDiebold, ppEscEpsonP2,
                                  ppCustomPos, ppEscPosStar, ppEscZJiang, ppEscGPrinter, ppEscDatecs}) {
    SCOPED_TRACE(NomePosPrinterModelo(m));
    TVURuPosPrinter p;
    p.SetModelo(m);
    p.SetPorta(arquivo);
    EXPECT_NE(p.PosPrinter()->ModeloStr, "Texto");
    EXPECT_EQ(Mensagem([&] { p.Ativar(); }), "(nada)");
    EXPECT_TRUE(p.GetAtivo());
  }
  TVURuPosPrinter texto;  // plain text is a model of its own and prints
  texto.SetPorta(arquivo);
  texto.Ativar();
  texto.Imprimir("x");
  texto.Desativar();
  EXPECT_EQ(LerArquivo(arquivo), "x");
}
