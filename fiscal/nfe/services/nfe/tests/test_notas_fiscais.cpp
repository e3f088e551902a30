// The note collection with real signatures: a 10-item NFC-e signed, given its
// QR code and written again, checked by the schema and by xmlsec1; the
// certificate's company; loading several notes from one text; file names and
// saving; the batch and event limits before anything is signed.

#include <cstdlib>

#include "VURuFusoHorario.h"
#include "VURuPlataforma.h"
#include "VURuUtilTexto.h"
#include "VURuXmlTexto.h"
#include "VURuDFeDANFeReport.h"
#include "apoio_nfe.h"

using namespace apoio_nfe;

namespace {

bool Xmlsec1Verifica(const std::string& xml) {
  const std::string pasta = teste::PastaTemporaria();
  const std::string arquivo = pasta + "/assinado.xml";
  std::ofstream(arquivo, std::ios::binary) << xml;
  const std::string cmd = "xmlsec1 --verify --trusted-pem '" + AC().CA() +
                          "' --id-attr:Id http://www.portalfiscal.inf.br/nfe:infNFe '" + arquivo + "' >/dev/null 2>&1";
  const bool ok = std::system(cmd.c_str()) == 0;
  std::filesystem::remove_all(pasta);
  return ok;
}

std::string Entre(const std::string& s, const std::string& a, const std::string& b) {
  const std::size_t i = s.find(a);
  if (i == std::string::npos) return "";
  const std::size_t f = s.find(b, i + a.size());
  return f == std::string::npos ? "" : s.substr(i + a.size(), f - i - a.size());
}

class NotasFiscais : public ::testing::Test {
 protected:
  void SetUp() override { Configurar(nfe); }
  PastaPrograma pasta;
  TVURuNFe nfe;
};

TEST_F(NotasFiscais, NFCeDeDezItensAssinadaComQRCodeValidaEVerificada) {
  NotaFiscal& n = NovaNota(nfe, 65, 10);
  ASSERT_EQ(n.NFe().Det.Count(), 10);
  nfe.NotasFiscais().Assinar();
  const std::string xml = n.XMLAssinado();
  EXPECT_EQ(xml, n.XMLOriginal());
  EXPECT_NO_THROW(nfe.NotasFiscais().Validar()) << n.ErroValidacaoCompleto();
  EXPECT_TRUE(Xmlsec1Verifica(xml));
  std::string erros;
  EXPECT_TRUE(nfe.NotasFiscais().VerificarAssinatura(erros)) << erros;

  // The writer's placeholder signature gave way to the real one.
  EXPECT_EQ(xml.find("c2VtIGFzc2luYXR1cmEgcmVhbCE="), std::string::npos);
  const std::string digest = Entre(xml, "<DigestValue>", "</DigestValue>");
  EXPECT_EQ(n.NFe().signature().DigestValue, digest);
  EXPECT_EQ(n.NFe().signature().URI, "#NFe" + n.NumID());
  // infNFeSupl sits between infNFe and the signature, with the consumer address.
  EXPECT_LT(xml.find("</infNFe><infNFeSupl>"), xml.find("<Signature"));
  EXPECT_EQ(Entre(xml, "<urlChave>", "</urlChave>"), nfe.GetURLConsultaNFCe(35, taProducao, 4.0));

  // The second form online: key|2|environment|token, hashed with the CSC.
  const std::string qr = n.NFe().infNFeSupl.qrCode;
  const std::string p = n.NumID() + "|2|1|";
  std::string hash = Sha1Openssl(p + "1" + "CSCTESTE0123456789");
  for (char& c : hash) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(qr.substr(qr.find("?p=") + 3), p + "1|" + hash);

  // Signed with the same text again: a model change shows up only after it.
  EXPECT_EQ(Entre(xml, "<nNF>", "</nNF>"), "123");
}

TEST_F(NotasFiscais, SemCSCAssinaturaDaNFCeFalha) {
  nfe.Configuracoes().Geral().SetCSC("");
  NovaNota(nfe);
  EXPECT_EQ(MensagemDe([&] { nfe.NotasFiscais().Assinar(); }),
            "CSC e IdCSC não informados: impossível gerar o QR Code da NFC-e");
}

TEST_F(NotasFiscais, CertificadoDeOutraEmpresaRecusadoFilialAceita) {
  {
    TVURuNFe outra;
    Configurar(outra, OutraEmpresa());
    NotaFiscal& n = NovaNota(outra);
    EXPECT_EQ(MensagemDe([&] { n.Assinar(); }), "O CNPJ do Documento é diferente do CNPJ do Certificado Digital");
    EXPECT_EQ(n.XMLOriginal(), "");  // refused before anything was generated
  }
  NotaFiscal& filial = NovaNota(nfe);
  filial.NFe().Emit.CNPJCPF = "12345678000276";
  EXPECT_EQ(MensagemDe([&] { filial.Assinar(); }), "");
  EXPECT_NE(filial.XMLAssinado().find("<CNPJ>12345678000276</CNPJ>"), std::string::npos);
}

TEST_F(NotasFiscais, VariasNotasDeUmTextoEValidarDoNfeProc) {
  // Two bare NFe, two nfeProc and one old procNFe, signed NF-e of model 55.
  nfe.Configuracoes().Geral().SetModeloDF(moNFe);
  std::string texto;
  std::vector<std::string> chaves;
  for (int i = 0; i < 5; ++i) {
    TVURuNFe origem;
    Configurar(origem);
    NotaFiscal& n = NovaNota(origem, 55);
    n.NFe().Ide.nNF = 200 + i;
    n.Assinar();
    chaves.push_back(n.NumID());
    std::string nota = XmlUTF8ParaTexto(n.XMLAssinado());
    if (i == 2 || i == 3) {
      TProcNFe& p = n.NFe().procNFe;
      p.nProt = "135240000000" + std::to_string(i);
      p.chNFe = n.NumID();
      p.cStat = 100;
      p.xMotivo = "Autorizado o uso da NF-e";
      p.Versao = "4.00";
      nota = XmlUTF8ParaTexto(n.GerarXML());
      ASSERT_NE(nota.find("<nfeProc"), std::string::npos);
    } else if (i == 4) {
      nota = "<procNFe versao=\"2.00\">" + nota + "<protNFe versao=\"2.00\"><infProt><cStat>100</cStat>"
             "</infProt></protNFe></procNFe>";
    }
    texto += nota + "\r\n";
  }
  ASSERT_TRUE(nfe.NotasFiscais().LoadFromString(texto));
  ASSERT_EQ(nfe.NotasFiscais().Count(), 5);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    NotaFiscal& n = nfe.NotasFiscais()[i];
    EXPECT_EQ(n.NumID(), chaves[i]);
    EXPECT_EQ(n.XMLAssinado(), n.XMLOriginal());  // a signed text loaded
  }
  EXPECT_EQ(nfe.NotasFiscais()[2].cStat(), 100);
  EXPECT_TRUE(nfe.NotasFiscais()[2].Confirmada());
  // The nfeProc validates as its NFe alone; a broken NFe inside it fails.
  EXPECT_NO_THROW(nfe.NotasFiscais()[2].Validar());
  NotaFiscal& quebrada = nfe.NotasFiscais().Add();
  std::string proc = nfe.NotasFiscais()[3].XMLOriginal();
  proc.replace(proc.find("<natOp>VENDA</natOp>"), 20, "<natOpX>VENDA</natOpX>");
  quebrada.LerXML(proc);
  nfe.Configuracoes().Geral().ExibirErroSchema = false;
  EXPECT_EQ(MensagemDe([&] { quebrada.Validar(); }), "Falha na validação dos dados da nota: 203\r\n");
  EXPECT_NE(quebrada.ErroValidacaoCompleto().find("natOpX"), std::string::npos) << quebrada.ErroValidacaoCompleto();

  // A text without a note adds nothing; the result says whether notes are there.
  EXPECT_TRUE(nfe.NotasFiscais().LoadFromString("<nada/>"));
  EXPECT_EQ(nfe.NotasFiscais().Count(), 6);
  TVURuNFe vazio;
  EXPECT_FALSE(vazio.NotasFiscais().LoadFromString("<nada/>"));
}

TEST_F(NotasFiscais, LoadFromFileMarcaSoAsNotasQueCarregou) {
  NotaFiscal& antiga = NovaNota(nfe);
  antiga.NFe().Emit.xFant = "BAR &lt; & CIA";
  antiga.GerarXML();
  const std::string arquivo = pasta.Pasta() + "duas.xml";
  std::ofstream(arquivo, std::ios::binary) << antiga.XMLOriginal() << "\n" << XmlUTF8ParaTexto(antiga.XMLOriginal());
  ASSERT_TRUE(nfe.NotasFiscais().LoadFromFile(arquivo));
  ASSERT_EQ(nfe.NotasFiscais().Count(), 3);
  EXPECT_EQ(nfe.NotasFiscais()[0].NomeArq(), "");
  EXPECT_EQ(nfe.NotasFiscais()[1].NomeArq(), arquivo);
  EXPECT_EQ(nfe.NotasFiscais()[2].NomeArq(), arquivo);
  // Each text decoded once: the name reads back as it was written.
  EXPECT_EQ(nfe.NotasFiscais()[1].NFe().Emit.xFant, "BAR &lt; & CIA");
}

TEST_F(NotasFiscais, NomesDeArquivo) {
  NotaFiscal& n = NovaNota(nfe);
  n.GerarXML();
  const std::string chave = n.NumID();
  ASSERT_EQ(chave.size(), 44u);
  nfe.Configuracoes().Arquivos().PathNFe = pasta.Pasta() + "notas";
  const std::string padrao = CaminhoComBarra(nfe.Configuracoes().Arquivos().GetPathNFe(Now(), n.NFe().Emit.CNPJCPF,
                                                                                        n.NFe().Emit.IE, 65));
  struct Caso {
    std::string nome, pasta, esperado;
  };
  const Caso casos[] = {
      {"/outra/x.xml", "/ignorada", "/outra/x.xml"},
      {"x.xml", "/tmp/p", "/tmp/p/x.xml"},
      {"x.xml", " /tmp/p/ ", "/tmp/p/x.xml"},
      {"", "/tmp/p", "/tmp/p/" + chave + "-nfe.xml"},
      {"", "", padrao + chave + "-nfe.xml"},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(n.CalcularNomeArquivoCompleto(c.nome, c.pasta), c.esperado) << c.nome << "|" << c.pasta;

  NotaFiscal& semChave = nfe.NotasFiscais().Add();
  EXPECT_EQ(MensagemDe([&] { semChave.CalcularNomeArquivoCompleto(); }), "ID Inválido. Impossível Salvar XML");

  // A new number moves the file name to the new key in the same folder.
  n.SetNomeArq("/tmp/p/velho.xml");
  n.NFe().Ide.nNF = 124;
  n.GerarXML();
  EXPECT_EQ(n.NomeArq(), "/tmp/p/" + n.NumID() + "-nfe.xml");
}

TEST_F(NotasFiscais, GravarXMLUmNomeParaVariasNotasPoeAChaveEmCada) {
  for (int i = 0; i < 2; ++i) NovaNota(nfe).NFe().Ide.nNF = 300 + i;
  const std::string nome = pasta.Pasta() + "lote/nota.xml";
  ASSERT_TRUE(nfe.NotasFiscais().GravarXML(nome));
  for (int i = 0; i < 2; ++i) {
    NotaFiscal& n = nfe.NotasFiscais()[i];
    EXPECT_EQ(n.NomeArq(), pasta.Pasta() + "lote/" + n.NumID() + "-nota.xml");
    EXPECT_NE(LerArquivo(n.NomeArq()).find("<nNF>" + std::to_string(300 + i) + "</nNF>"), std::string::npos);
  }
  // One note keeps the name it was given.
  TVURuNFe um;
  Configurar(um);
  NovaNota(um);
  ASSERT_TRUE(um.NotasFiscais().GravarXML(nome));
  EXPECT_EQ(um.NotasFiscais()[0].NomeArq(), nome);

  // The TXT of an empty collection writes nothing.
  TVURuNFe vazio;
  EXPECT_FALSE(vazio.NotasFiscais().GravarTXT(pasta.Pasta() + "vazio.txt"));
  EXPECT_FALSE(std::filesystem::exists(pasta.Pasta() + "vazio.txt"));
}

TEST_F(NotasFiscais, AssinarDeNotaProcessadaCarregadaNaoSobrescreveOArquivo) {
  nfe.Configuracoes().Arquivos().Salvar = true;
  nfe.Configuracoes().Arquivos().PathNFe = pasta.Pasta() + "notas";
  NotaFiscal& n = NovaNota(nfe);
  n.NFe().procNFe.nProt = "135240000000001";
  n.NFe().procNFe.cStat = 100;
  n.NFe().procNFe.Versao = "4.00";
  const std::string arquivo = pasta.Pasta() + "autorizada.xml";
  std::ofstream(arquivo, std::ios::binary) << n.GerarXML();
  const std::string guardado = LerArquivo(arquivo);

  TVURuNFe outra;
  Configurar(outra);
  outra.Configuracoes().Arquivos().Salvar = true;
  outra.Configuracoes().Arquivos().PathNFe = pasta.Pasta() + "notas";
  ASSERT_TRUE(outra.NotasFiscais().LoadFromFile(arquivo));
  NotaFiscal& carregada = outra.NotasFiscais()[0];
  carregada.NFe().procNFe.nProt.clear();
  carregada.Assinar();
  EXPECT_EQ(LerArquivo(arquivo), guardado);
  const std::string padrao = carregada.CalcularNomeArquivoCompleto();
  EXPECT_EQ(LerArquivo(padrao), carregada.XMLAssinado());
  EXPECT_EQ(carregada.NomeArq(), arquivo);

  // A file of a signed note only is the note's own: signing again replaces it.
  const std::string simples = pasta.Pasta() + "simples.xml";
  std::ofstream(simples, std::ios::binary) << carregada.XMLAssinado();
  carregada.SetNomeArq(simples);
  carregada.NFe().Ide.natOp = "VENDA AO CONSUMIDOR";
  carregada.Assinar();
  EXPECT_NE(LerArquivo(simples).find("VENDA AO CONSUMIDOR"), std::string::npos);
}

TEST_F(NotasFiscais, LimitesDoLoteEDosEventosAntesDeAssinar) {
  EXPECT_EQ(MensagemDe([&] { nfe.Enviar(1); }), "ERRO: Nenhuma NF-e adicionada ao Lote");
  for (int i = 0; i < 51; ++i) NovaNota(nfe);
  EXPECT_EQ(MensagemDe([&] { nfe.Enviar(1); }),
            "ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: 51");
  for (int i = 0; i < 51; ++i) EXPECT_EQ(nfe.NotasFiscais()[i].XMLOriginal(), "") << i;

  EXPECT_EQ(MensagemDe([&] { nfe.EnviarEvento(1); }), "ERRO: Nenhum Evento adicionado ao Lote");
  for (int i = 0; i < 21; ++i) nfe.EventoNFe().Evento.New()->InfEvento.chNFe = "1";
  EXPECT_EQ(MensagemDe([&] { nfe.EnviarEvento(1); }),
            "ERRO: Conjunto de Eventos transmitidos (máximo de 20) excedido. Quantidade atual: 21");
  EXPECT_EQ(nfe.EventoNFe().Evento.Items(0)->InfEvento.nSeqEvento, 0);  // untouched
}

TEST_F(NotasFiscais, EventoDeChaveNaoCarregadaETratamentoDoErro) {
  NotaFiscal& n = NovaNota(nfe);
  n.GerarXML();
  TInfEvento& ev = nfe.EventoNFe().Evento.New()->InfEvento;
  ev.chNFe = "NFe 3524-0112";
  EXPECT_EQ(MensagemDe([&] { nfe.EnviarEvento(1); }), "Não existe NFe com a chave [35240112] carregada");

  // The event of the loaded note's key takes its issuer and sequence 1.
  ev.chNFe = n.NumID();
  std::vector<std::string> log;
  nfe.OnGerarLog = [&](const std::string& linha, bool& tratado) {
    log.push_back(linha);
    tratado = true;
  };
  // An event of no known type goes to the national environment, which the
  // built-in table lacks for NFC-e: refused before anything is sent.
  EXPECT_EQ(MensagemDe([&] { nfe.EnviarEvento(7); }),
            "Sessão \"NFCe_AN_P\", não encontrada no arquivo \"VURuNFeServicos\"");
  EXPECT_EQ(ev.CNPJ, n.NFe().Emit.CNPJCPF);
  EXPECT_EQ(ev.nSeqEvento, 1);
  EXPECT_EQ(nfe.EventoNFe().idLote, 7);
  for (const std::string& linha : log) EXPECT_NE(linha.rfind("ERRO: ", 0), 0u) << linha;

  // Treated "no note" stops Enviar before it signs or reads any note.
  TVURuNFe vazio;
  vazio.OnGerarLog = nfe.OnGerarLog;
  EXPECT_FALSE(vazio.Enviar(1));
  EXPECT_FALSE(vazio.Cancelamento("justificativa longa o bastante"));
}

TEST_F(NotasFiscais, SemDANFEImpressaoRecusadaComONomeDoModelo) {
  NotaFiscal& n = NovaNota(nfe);
  EXPECT_EQ(MensagemDe([&] { n.Imprimir(); }), "Componente DANFCe não associado.");
  EXPECT_EQ(MensagemDe([&] { nfe.NotasFiscais().Imprimir(); }), "Componente DANFE não associado.");
  EXPECT_EQ(MensagemDe([&] { nfe.EnviarEmailEvento("a@b.c", "x"); }), "Componente DANFE não associado.");
  EXPECT_EQ(MensagemDe([&] { n.EnviarEmail("a@b.c", "x"); }), "Componente VURuMail não associado");
  {
    TVURuDFeDANFeReport danfe;
    danfe.TipoDANFE = tiNFCe;
    nfe.SetDANFE(&danfe);
    EXPECT_EQ(danfe.VURuNFe(), &nfe);
    EXPECT_EQ(nfe.NotasFiscais().Add().NFe().Ide.tpImp, tiNFCe);
  }
  EXPECT_EQ(nfe.DANFE(), nullptr);  // the printer went, the link with it
}

}  // namespace
