// A movement day recorded through the fiscal-printer component, its Z
// reduction and the signed RFD file, the change of day, and a generation whose
// file cannot be stored.
#include <sys/stat.h>

#include "RfdTeste.h"
#include "VURuIniMemoria.h"
#include "VURuUtilNumeros.h"

namespace {

using namespace rfdteste;
using RfdDia = RfdTeste;

const char* const kDetalhes[] = {"e14.txt", "e15.txt", "e16.txt", "e21.txt"};

// The body of a detail line, without its suffix.
std::string Corpo(const std::string& Linha) { return Linha.substr(0, Linha.find("|$|")); }

TEST_F(RfdDia, ADayOfDocumentsAndItsZReductionMakeTheSignedFile) {
  MontaAtivo();
  TVURuECFVirtualClass& memoria = virt->ECFVirtualClass();

  // Coupon 1: an item with a discount, a cancelled item, a discount on the
  // subtotal. It stays in the buffer after closing.
  ecf->AbreCupom();
  const int coo1 = StrToInt(ecf->GetNumCupom());
  ecf->VendeItem("100", "CAFE", "18", 2, 10, 1.5, "UN", "$", "D");
  ecf->VendeItem("101", "AGUA", "18", 1, 3);
  ecf->CancelaItemVendido(2);
  ecf->SubtotalizaCupom(-0.5);
  ecf->EfetuaPagamento("01", 18);
  ecf->FechaCupom();
  EXPECT_TRUE(Existe(Log("cupom.ini")));
  EXPECT_FALSE(Existe(Log("e14.txt")));

  // Coupon 2 discharges coupon 1 and is cancelled while open: its line is
  // written at once, marked.
  ecf->AbreCupom();
  const int coo2 = StrToInt(ecf->GetNumCupom());
  ASSERT_EQ(Linhas(Log("e14.txt")).size(), 1u);
  EXPECT_EQ(Linhas(Log("e15.txt")).size(), 2u);
  ecf->VendeItem("102", "BOLO", "18", 1, 5);
  ecf->CancelaCupom();
  EXPECT_FALSE(Existe(Log("cupom.ini")));
  ASSERT_EQ(Linhas(Log("e14.txt")).size(), 2u);
  EXPECT_EQ(Corpo(Linhas(Log("e14.txt"))[1])[76], 'S');

  // Coupon 3 paid by card, then its linked receipt.
  ecf->AbreCupom();
  const int coo3 = StrToInt(ecf->GetNumCupom());
  ecf->VendeItem("103", "SUCO", "18", 1, 10);
  ecf->SubtotalizaCupom();
  ecf->EfetuaPagamento(ecf->AchaFPGDescricao("CARTAO")->Indice, 10);
  ecf->FechaCupom();
  ecf->AbreCupomVinculado(IntToStr(coo3), ecf->AchaFPGDescricao("CARTAO")->Indice, 10);
  ecf->LinhaCupomVinculado("COMPROVANTE");
  ecf->FechaRelatorio();
  ASSERT_EQ(Linhas(Log("e14.txt")).size(), 3u);

  // The previous coupon, already discharged, cancelled afterwards: the last
  // coupon line gets its mark and a suffix for the changed body.
  const std::string antes = Linhas(Log("e14.txt"))[2];
  rfd->CancelaCupom(coo3);
  const std::string depois = Linhas(Log("e14.txt"))[2];
  std::string esperado = Corpo(antes);
  ASSERT_EQ(esperado[76], 'N');
  esperado[76] = 'S';
  TVURuRFDIntegridade integridade;
  integridade.CONT_CNPJ = rfd->GetCONT_CNPJ();
  EXPECT_EQ(depois, integridade.LinhaDetalhe(esperado));
  EXPECT_NE(depois.substr(depois.find("|$|")), antes.substr(antes.find("|$|")));

  // A non-fiscal receipt: its payment is recorded at once.
  ecf->AbreNaoFiscal();
  ecf->RegistraItemNaoFiscal("02", 50);
  ecf->SubtotalizaNaoFiscal();
  const std::size_t pagamentos = Linhas(Log("e21.txt")).size();
  ecf->EfetuaPagamentoNaoFiscal("01", 50);
  EXPECT_EQ(Linhas(Log("e21.txt")).size(), pagamentos + 1);
  ecf->FechaNaoFiscal();

  ecf->LeituraX();
  ecf->AbreRelatorioGerencial(1);
  ecf->LinhaRelatorioGerencial("RELATORIO");
  ecf->FechaRelatorio();

  // The Z reduction: its data with one CRZ and one COO more, then the file.
  memoria.fpReducoesZ = 41;
  memoria.GravaArqINI();
  const int cooAntesZ = StrToInt(ecf->GetNumCupom());
  ecf->ReducaoZ();
  const TMemIniFile z(rfd->GetArqReducaoZ());
  EXPECT_EQ(rfd->GetArqReducaoZ(), rfd->GetDirECFMes() + "rz260310.ini");
  EXPECT_EQ(z.ReadInteger("ECF", "NumCRZ", 0), 42);
  EXPECT_EQ(z.ReadInteger("ECF", "NumCOO", 0), cooAntesZ + 1);
  EXPECT_EQ(z.ReadString("ECF", "DataHoraEmissao", ""), "20260310143005");
  EXPECT_EQ(z.ReadString("ECF", "DataMovimento", ""), "10/03/26");

  ASSERT_TRUE(Existe(rfd->GetArqRFD()));
  EXPECT_EQ(fs::path(rfd->GetArqRFD()).parent_path().filename(), "202603");
  EXPECT_TRUE(EadConfere(rfd->GetArqRFD()));
  for (const char* d : kDetalhes) EXPECT_FALSE(Existe(Log(d))) << d;
  EXPECT_FALSE(Existe(Log("rfd.tmp")));
  EXPECT_FALSE(Existe(Log("cupom.ini")));

  const auto registros = Registros(rfd->GetArqRFD());
  std::vector<std::string> tipos = Tipos(registros);
  const std::size_t e13 = static_cast<std::size_t>(std::count(tipos.begin(), tipos.end(), "E13"));
  EXPECT_GE(e13, 7u);
  std::vector<std::string> esperados = {"E00", "E01", "E02", "E12"};
  esperados.insert(esperados.end(), e13, "E13");
  esperados.insert(esperados.end(), 3, "E14");
  esperados.insert(esperados.end(), 4, "E15");
  esperados.insert(esperados.end(), 5, "E16");
  esperados.insert(esperados.end(), 3, "E21");
  EXPECT_EQ(tipos, esperados);

  auto registro = [&](const std::string& tipo, int n = 0) -> const std::vector<std::string>& {
    for (const auto& r : registros)
      if (r[0] == tipo && n-- == 0) return r;
    throw std::runtime_error("sem " + tipo);
  };
  // The printer's identification in every record: serial, model, user.
  EXPECT_EQ(registro("E00")[1], "BE0507756100        ");
  EXPECT_EQ(registro("E00")[5], CompletarDireita("BEMATECH", 20));
  EXPECT_EQ(registro("E00")[6], CompletarDireita("MP-4000 TH FI", 20));
  EXPECT_EQ(registro("E00")[9], "12345678000195");
  EXPECT_EQ(registro("E14")[1], "BE0507756100         " + CompletarDireita("MP-4000 TH FI", 20) + "01");
  EXPECT_EQ(registro("E01")[11], "000042");
  EXPECT_EQ(registro("E01")[13], "20260310");
  EXPECT_EQ(registro("E02")[4], "01234567000122");
  EXPECT_EQ(registro("E02")[6], CompletarDireita("BAR DO CENTRO LTDA", 40));
  EXPECT_EQ(registro("E12")[2], "000042");
  EXPECT_EQ(registro("E12")[3], InteiroComZeros(cooAntesZ + 1, 6));
  EXPECT_EQ(registro("E12")[5], "20260310");

  // Coupons in the order written, with their marks.
  EXPECT_EQ(registro("E14", 0)[3], InteiroComZeros(coo1, 6));
  EXPECT_EQ(registro("E14", 0)[11], "N");
  EXPECT_EQ(registro("E14", 0)[6], "0000000000050");  // the discount on the subtotal
  EXPECT_EQ(registro("E14", 1)[3], InteiroComZeros(coo2, 6));
  EXPECT_EQ(registro("E14", 1)[11], "S");
  EXPECT_EQ(registro("E14", 2)[3], InteiroComZeros(coo3, 6));
  EXPECT_EQ(registro("E14", 2)[11], "S");
  // Items: the discount of the first, the cancellation of the second.
  EXPECT_EQ(registro("E15", 0)[6], CompletarDireita("CAFE", 100));
  EXPECT_EQ(registro("E15", 0)[10], "00000150");
  EXPECT_EQ(registro("E15", 0)[14], "N");
  EXPECT_EQ(registro("E15", 1)[4], "002");
  EXPECT_EQ(registro("E15", 1)[14], "S");
  EXPECT_EQ(registro("E15", 2)[2], InteiroComZeros(coo2, 6));
  // The other documents in their order.
  std::vector<std::string> documentos;
  for (int i = 0; i < 5; ++i) documentos.push_back(registro("E16", i)[7]);
  EXPECT_EQ(documentos, (std::vector<std::string>{"CC", "CN", "LX", "RG", "RZ"}));
  EXPECT_EQ(registro("E16", 4)[6], "000042");
  EXPECT_EQ(registro("E21", 0)[5], CompletarDireita("DINHEIRO", 15));
  EXPECT_EQ(registro("E21", 0)[6], "0000000001800");
  EXPECT_EQ(registro("E21", 1)[5], CompletarDireita("CARTAO", 15));
  EXPECT_EQ(registro("E21", 2)[6], "0000000005000");
  // Every line ends with CR LF but the EAD line that closes the file.
  const std::string arquivo = Ler(rfd->GetArqRFD());
  EXPECT_EQ(arquivo.substr(arquivo.size() - 261, 5), "\r\nEAD");
  EXPECT_EQ(std::count(arquivo.begin(), arquivo.end(), '\n'), static_cast<long>(registros.size()));
}

TEST_F(RfdDia, ADayChangeWithoutRecordsWritesNothing) {
  MontaAtivo();
  const std::string mes = rfd->GetDirECFMes();
  rfd->Desativar();
  quorvi::internal::DefinirAgora(Dia10() + 1);
  virt->ECFVirtualClass().fpDia = Dia10() + 1;
  rfd->Ativar();
  EXPECT_EQ(rfd->GetDiaMov(), EncodeDate(2026, 3, 11));
  EXPECT_TRUE(fs::is_empty(mes));
  EXPECT_EQ(TMemIniFile(rfd->GetArqINI()).ReadString("ECF", "DiaMov", ""), "20260311");
}

TEST_F(RfdDia, ADayChangeWithRecordsAndNoZDataWritesTheOldDaysFileWithoutE12AndE13) {
  MontaAtivo();
  Cupom(2);
  const std::string arqDia10 = rfd->GetArqRFD();
  // The next coupon, on the next day of the printer.
  quorvi::internal::DefinirAgora(Dia10() + 1);
  ecf->ReducaoZ();  // the pending one of the 10th opens the 11th
  ASSERT_TRUE(Existe(arqDia10));
  EXPECT_EQ(Tipos(Registros(arqDia10)), (std::vector<std::string>{"E00", "E01", "E02", "E14", "E15", "E15", "E21"}));
  const auto e01 = Registros(arqDia10)[1];
  EXPECT_EQ(e01[11], "000000");
  EXPECT_EQ(e01[13], "20260310");
  EXPECT_EQ(Registros(arqDia10)[2][10], std::string(18, '0'));
  EXPECT_TRUE(EadConfere(arqDia10));
  // The reduction itself belongs to the new day, and has its own file.
  EXPECT_EQ(rfd->GetDiaMov(), EncodeDate(2026, 3, 11));
  ASSERT_TRUE(Existe(rfd->GetArqRFD()));
  EXPECT_NE(rfd->GetArqRFD(), arqDia10);
  const auto tipos = Tipos(Registros(rfd->GetArqRFD()));
  EXPECT_EQ(tipos[3], "E12");
  EXPECT_EQ(tipos.back(), "E16");
}

// A printer that answers the last Z reduction's data, as the emulated one does not.
class UltimaZClass : public TVURuECFVirtualClass {
 public:
  using TVURuECFVirtualClass::TVURuECFVirtualClass;
  std::string UltimaZ;
  std::string GetDadosUltimaReducaoZ() override { return UltimaZ; }
};
class VirtualComUltimaZ : public TVURuECFVirtual {
 public:
  VirtualComUltimaZ() { Inicializa(); }
  UltimaZClass& Driver() { return static_cast<UltimaZClass&>(ECFVirtualClass()); }

 protected:
  std::unique_ptr<TVURuECFVirtualClass> CriarECFVirtualClass() override { return std::make_unique<UltimaZClass>(this); }
};

TEST_F(RfdDia, ADayChangeRecoversTheZDataOfTheOldDayOnly) {
  struct Caso {
    const char* dataMovimento;
    bool recuperado;
  };
  for (const Caso& c : {Caso{"10/03/26", true}, Caso{"09/03/26", false}}) {
    auto* v = new VirtualComUltimaZ();
    Monta("BE0507756100", std::unique_ptr<TVURuECFVirtual>(v));
    rfd->Ativar();
    Completa();
    ecf->LeituraX();
    const std::string arq = rfd->GetArqRFD(), rz = rfd->GetArqReducaoZ();
    EXPECT_EQ(fs::path(arq).filename(), NomeArqCAT52("BEJ", "BE0507756100", Dia10()));
    rfd->Desativar();
    v->Driver().UltimaZ = std::string("[ECF]\r\nDataMovimento = ") + c.dataMovimento +
                          "\r\nNumCRZ = 000007\r\nNumCOO = 000100\r\n[Totalizadores]\r\nVendaBruta = 12,34\r\n";
    quorvi::internal::DefinirAgora(Dia10() + 1.25);
    v->Driver().fpDia = Dia10() + 1;
    rfd->Ativar();
    ASSERT_TRUE(Existe(arq)) << c.dataMovimento;
    const auto tipos = Tipos(Registros(arq));
    EXPECT_EQ(Existe(rz), c.recuperado) << c.dataMovimento;
    EXPECT_EQ(tipos[3] == "E12", c.recuperado) << c.dataMovimento;
    if (c.recuperado) {
      EXPECT_EQ(TMemIniFile(rz).ReadString("ECF", "DataHoraEmissao", ""), "20260311203005");
      const auto e12 = Registros(arq)[3];
      EXPECT_EQ(e12[2], "000007");
      EXPECT_EQ(e12[7], "00000000001234");
    }
    Desmonta();
    fs::remove_all(pasta + "/RFD");
    fs::remove(pasta + "/vuruecf001.ini");
    quorvi::internal::DefinirAgora(Dia10());
  }
}

TEST_F(RfdDia, AFileThatCannotBeStoredKeepsEveryRecordAndALaterGenerationWritesIt) {
  MontaAtivo();
  Cupom(2);
  ecf->LeituraX();
  const std::string mes = CaminhoSemBarra(rfd->GetDirECFMes());
  fs::permissions(mes, fs::perms::owner_read | fs::perms::owner_exec);
  // Permissions do not bind the superuser: a folder in the file's place does.
  if (::geteuid() == 0) fs::create_directory(rfd->GetArqRFD());

  EXPECT_THROW(rfd->GerarRFD(), EWriteError);
  for (const char* d : kDetalhes) EXPECT_TRUE(Existe(Log(d))) << d;
  ASSERT_TRUE(Existe(Log("rfd.tmp")));
  EXPECT_FALSE(fs::is_regular_file(rfd->GetArqRFD()));
  const std::string assinado = Ler(Log("rfd.tmp"));

  fs::permissions(mes, fs::perms::owner_all);
  fs::remove(rfd->GetArqRFD());
  rfd->GerarRFD();
  EXPECT_EQ(Ler(rfd->GetArqRFD()), assinado);
  EXPECT_TRUE(EadConfere(rfd->GetArqRFD()));
  for (const char* d : kDetalhes) EXPECT_FALSE(Existe(Log(d))) << d;
  EXPECT_FALSE(Existe(Log("rfd.tmp")));
}

TEST_F(RfdDia, TamperedLinesAreMarkedAndTheApplicationMaySignAndComputeTheCodes) {
  MontaAtivo();
  std::vector<std::string> corpos;
  rfd->OnGetKeyHashLog = [](std::string& Chave) { Chave = "SEGREDO"; };
  Cupom(1);
  ecf->LeituraX();
  // The coupon's line edited by hand: its code no longer matches.
  std::vector<std::string> e14 = Linhas(Log("e14.txt"));
  ASSERT_EQ(e14.size(), 1u);
  TVURuRFDIntegridade comChave;
  comChave.OnGetKeyHashLog = [] { return std::string("SEGREDO"); };
  EXPECT_EQ(e14[0], comChave.LinhaDetalhe(Corpo(e14[0])));
  e14[0][20] = '9';
  Gravar(Log("e14.txt"), e14[0] + "\r\n");

  std::string assinado;
  rfd->OnCalcEAD = [&](const std::string& Arquivo) {
    assinado = Arquivo;
    std::ofstream(Arquivo, std::ios::binary | std::ios::app) << "EAD-APLICACAO";
  };
  rfd->GerarRFD();
  EXPECT_EQ(assinado, Log("rfd.tmp"));
  const std::string arquivo = Ler(rfd->GetArqRFD());
  EXPECT_EQ(arquivo.substr(arquivo.size() - 13), "EAD-APLICACAO");
  std::vector<std::string> linhas = Linhas(rfd->GetArqRFD());
  linhas.pop_back();
  const std::string modelo = CompletarDireita("MP-4000 TH FI", 20);
  std::string marcado = modelo;
  std::replace(marcado.begin(), marcado.end(), ' ', '?');
  for (const std::string& l : linhas) {
    const auto campos = CamposRFD(l);
    if (campos[0] == "E14") {
      EXPECT_EQ(campos[1].substr(21, 20), marcado);
    } else if (campos[0] == "E15" || campos[0] == "E16") {
      EXPECT_EQ(campos[1].substr(21, 20), modelo) << campos[0];
    }
  }

  // The application's own code replaces the computed one.
  rfd->OnCalcHashLog = [](const std::string& Linha, std::string& Hash) { Hash = "H" + IntToStr(Linha.size()); };
  ecf->LeituraX();
  EXPECT_EQ(Linhas(Log("e16.txt"))[0].substr(44), "|$|H44");
}

}  // namespace
