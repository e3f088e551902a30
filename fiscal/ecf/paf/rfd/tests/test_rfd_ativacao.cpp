// The writer's activation on a printer, its settings file, the check that
// stops a document it could not record, the folder names and the link with the
// fiscal-printer component.
#include "RfdTeste.h"
#include "VURuIniMemoria.h"

namespace {

using namespace rfdteste;
using Rfd = RfdTeste;

// Monta leaves the writer linked but inactive, so the folders, files and settings checked first
// all come from the one Ativar call. Completa waits until the refusal has been seen, because it
// supplies the very values whose absence causes it.
TEST_F(Rfd, FirstActivationWritesThePrinterValuesAndTheNextCouponIsRefusedWithTheReport) {
  Monta();
  rfd->Ativar();
  ASSERT_TRUE(rfd->GetAtivo());
  const std::string dirRFD = pasta + "/RFD";
  EXPECT_EQ(rfd->GetDirRFD(), dirRFD);
  // The folder name takes the last eleven characters of the serial and puts a dot after the
  // eighth: BE0507756100 loses its B and becomes E0507756.100.
  EXPECT_EQ(rfd->GetDirECF(), dirRFD + "/E0507756.100");
  EXPECT_EQ(rfd->GetDirECFLog(), dirRFD + "/E0507756.100/log");
  EXPECT_TRUE(Existe(dirRFD + "/rfdid.ini"));
  // The month folder keeps its trailing slash, unlike the other folders, so file names are
  // appended to it directly. With the clock at 10 March 2026 it is 202603, and the Z data file
  // carries 260310.
  EXPECT_EQ(rfd->GetDirECFMes(), dirRFD + "/E0507756.100/202603/");
  EXPECT_TRUE(fs::is_directory(rfd->GetDirECFMes()));
  EXPECT_EQ(rfd->GetArqRFD(), dirRFD + "/E0507756.100/202603/" + NomeArqCAT52("", "BE0507756100", Dia10()));
  EXPECT_EQ(rfd->GetArqReducaoZ(), dirRFD + "/E0507756.100/202603/rz260310.ini");

  const TMemIniFile ini(rfd->GetArqINI());
  EXPECT_EQ(ini.ReadString("ECF", "DiaMov", ""), "20260310");
  EXPECT_EQ(ini.ReadString("ECF", "CROAtual", ""), "1");
  // The fallback "?" differs from the expected empty text, so this passes only if the key is
  // present in the file with nothing in it.
  EXPECT_EQ(ini.ReadString("ECF", "RFDID", "?"), "");
  EXPECT_EQ(ini.ReadString("ECF", "VersaoAtoCotepe", ""), "PC5207 01.00.00");
  // A date not yet known is stored as its mask text, and an unknown number as -1. Reading the file
  // through a separate object checks what reached the disk, not what the writer holds in memory.
  EXPECT_EQ(ini.ReadString("ECF", "DataHoraSwBasico", ""), "YYYYMMDDhhmmss");
  EXPECT_EQ(ini.ReadString("CONTRIBUINTE", "CNPJ", ""), "01234567000122");
  EXPECT_EQ(ini.ReadString("CONTRIBUINTE", "IE", ""), "01234567890");
  EXPECT_EQ(ini.ReadString("CONTRIBUINTE", "NumUsuario", ""), "-1");
  EXPECT_EQ(ini.ReadString("CONTRIBUINTE", "DataHoraCadastro", ""), "YYYYMMDDhhmmss");
  EXPECT_EQ(ini.ReadString("CONTRIBUINTE", "CROCadastro", ""), "-1");
  EXPECT_EQ(ini.ReadString("CONTRIBUINTE", "GTCadastro", ""), "-1");

  const std::string coo = ecf->GetNumCupom();
  std::string mensagem;
  try {
    // The coupon is opened on the component, not on the writer, which shows that the writer's
    // check runs inside the component's own call. If nothing were thrown, mensagem would stay
    // empty and the comparison below would fail.
    ecf->AbreCupom();
  } catch (const EVURuRFDINIIncompleto& e) {
    mensagem = e.what();
  }
  // One exception gathers every group of missing data instead of stopping at the first. CNPJ and
  // IE are not listed because the printer supplied them, and the unset CONT_GTCadastro and
  // ECF_DataHoraSwBasico do not count as missing.
  EXPECT_EQ(mensagem, "Arquivo \"VURuRFD.ini\" não configurado corretamente\r\n" + rfd->GetArqINI() +
                          "\r\n\r\n"
                          "RFDID () não encontrado.\r\n"
                          "Consulte o arquivo:\r\n" +
                          dirRFD +
                          "/rfdid.ini\r\n\r\n"
                          "Razão Social, Endereço, \r\n"
                          "do Contribuinte, não definido(s).\r\n"
                          "(Obtenha esses dados no Cabeçalho da Leitura X)\r\n\r\n"
                          "Numero de Usuário, \r\n"
                          "Data/Hora do Cadastro, \r\n"
                          "CRO no momento do Cadastro, \r\n"
                          "do Usuário atual do ECF, não definido(s).\r\n"
                          "(Obtenha esses dados a partir de uma Leitura da Memória Fiscal)");
  // Stopped before the printer was addressed, and nothing buffered.
  EXPECT_EQ(ecf->GetNumCupom(), coo);
  EXPECT_EQ(ecf->GetEstado(), estLivre);
  EXPECT_FALSE(Existe(Log("cupom.ini")));

  // The brand alone does not name the model; the check then wants only that.
  Completa();
  rfd->SetECF_RFDID("be");
  EXPECT_EQ(MensagemDe([&] { rfd->VerificaParametros(); }),
            "Arquivo \"VURuRFD.ini\" não configurado corretamente\r\n" + rfd->GetArqINI() +
                "\r\n\r\nRFDID (BE) não especifica o modelo.\r\nConsulte o arquivo:\r\n" + dirRFD + "/rfdid.ini");
  rfd->SetECF_RFDID("BEJ");
  EXPECT_NO_THROW(rfd->VerificaParametros());
}

// Each fault is mended before the next is provoked, so a message can come only from the condition
// just broken. At the first call the taxpayer data are missing too, yet the inactive writer is
// what gets reported.
TEST_F(Rfd, TheCheckRefusesInTheOrderOfItsConditions) {
  Monta();
  EXPECT_EQ(MensagemDe([&] { rfd->VerificaParametros(); }), "VURuRFD não está Ativo");
  rfd->Ativar();
  Completa();
  rfd->SetIgnoraEcfMfd(true);  // the emulated printer keeps a detail memory
  EXPECT_EQ(MensagemDe([&] { rfd->VerificaParametros(); }), "ECFs com MFD devem gerar arquivo conforme CAT 17/04");
  rfd->SetIgnoraEcfMfd(false);
  rfd->SetSH_VersaoAplicativo("");
  // The flag proves that the catch block ran; without it, a check that threw nothing would skip
  // the text comparison and pass. The message names all four fields although only the version is
  // empty.
  bool sh = false;
  try {
    rfd->VerificaParametros();
  } catch (const EVURuRFDSH_Invalido& e) {
    sh = true;
    EXPECT_STREQ(e.what(),
                 "Dados da Software House incompletos. \r\n\r\nFavor informar ao VURuRFD os campos: \r\n"
                 "SH_RazaoSocial, SH_CNPJ, \r\nSH_NomeAplicativo, SH_VersaoAplicativo");
  }
  EXPECT_TRUE(sh);
  rfd->SetSH_VersaoAplicativo("1.0");
  // Activation had stored 1 here; zero counts as undefined.
  rfd->ECF_CROAtual = 0;
  EXPECT_EQ(MensagemDe([&] { rfd->VerificaParametros(); }), "Arquivo \"VURuRFD.ini\" não configurado corretamente\r\n" +
                                                                rfd->GetArqINI() +
                                                                "\r\n\r\nCRO Atual do ECF, não definido");

  // The component's deactivation takes the writer's along.
  ecf->Desativar();
  EXPECT_FALSE(rfd->GetAtivo());
  EXPECT_EQ(MensagemDe([&] { rfd->Ativar(); }), "VURuECF associado a VURuRFD não está Ativo");
  EXPECT_FALSE(rfd->GetAtivo());
  // The link can be removed at this point because the component is already inactive; an active one
  // refuses the change.
  rfd->SetECF(nullptr);
  EXPECT_EQ(MensagemDe([&] { rfd->Ativar(); }), "VURuRFD não está associado a VURuECF");
}

TEST_F(Rfd, SettingsSurviveInTheFileAndTheirRulesApply) {
  Monta();
  rfd->Ativar();
  Completa();
  rfd->SetCONT_CNPJ(" 11.222.333/0001-81 extra 999 ");
  // Spaces are trimmed before the cut to 118 characters. Cutting first would let the two leading
  // spaces use up room and leave only 116 letters.
  rfd->SetCONT_Endereco("  " + std::string(130, 'E') + "  ");
  rfd->CONT_GTCadastro = 1234.5;
  rfd->ECF_DataHoraSwBasico = EncodeDateTime(2024, 5, 6, 7, 8, 9, 0);
  // Some of the values above are plain fields assigned directly, so they must be written out
  // before Desativar resets the memory. That reset is what proves that the values read after the
  // second Ativar came from the file.
  rfd->GravarINI();
  EXPECT_EQ(rfd->GetCONT_CNPJ(), "11222333000181");
  EXPECT_EQ(rfd->GetCONT_Endereco(), std::string(118, 'E'));

  rfd->Desativar();
  EXPECT_EQ(rfd->GetCONT_CNPJ(), "");
  EXPECT_EQ(rfd->CONT_NumUsuario, -1);
  EXPECT_EQ(rfd->GetAtoCotepe(), "PC5207 01.00.00");
  rfd->Ativar();
  EXPECT_EQ(rfd->GetECF_RFDID(), "BEJ");
  EXPECT_EQ(rfd->GetCONT_CNPJ(), "11222333000181");
  EXPECT_EQ(rfd->GetCONT_RazaoSocial(), "BAR DO CENTRO LTDA");
  EXPECT_EQ(rfd->CONT_NumUsuario, 1);
  EXPECT_EQ(rfd->CONT_CROCadastro, 1);
  EXPECT_DOUBLE_EQ(rfd->CONT_GTCadastro, 1234.5);
  EXPECT_EQ(rfd->CONT_DataHoraCadastro, EncodeDateTime(2025, 1, 2, 9, 0, 0, 0));
  EXPECT_EQ(rfd->ECF_DataHoraSwBasico, EncodeDateTime(2024, 5, 6, 7, 8, 9, 0));
  EXPECT_EQ(rfd->GetDiaMov(), EncodeDate(2026, 3, 10));

  rfd->SetSH_CNPJ(" 12.345.678/0001-95 ");
  rfd->SetSH_RazaoSocial(std::string(45, 'R'));
  rfd->SetSH_NumeroAplicativo("123");
  // The cut counts characters and ignores the version's structure: ten are kept, so the result
  // ends in a dot.
  rfd->SetSH_VersaoAplicativo("1.2.3.4.5.6.7");
  rfd->SetSH_Linha1(std::string(50, 'L'));
  rfd->SetECF_RFDID("swfx");
  EXPECT_EQ(rfd->GetSH_CNPJ(), "12345678000195");
  EXPECT_EQ(rfd->GetSH_RazaoSocial(), std::string(40, 'R'));
  EXPECT_EQ(rfd->GetSH_NumeroAplicativo(), "12");
  EXPECT_EQ(rfd->GetSH_VersaoAplicativo(), "1.2.3.4.5.");
  EXPECT_EQ(rfd->GetSH_Linha1(), std::string(42, 'L'));
  EXPECT_EQ(rfd->GetECF_RFDID(), "SWF");

  // LerINI without its file.
  fs::remove(rfd->GetArqINI());
  EXPECT_EQ(MensagemDe([&] { rfd->LerINI(); }), "Arquivo: " + rfd->GetArqINI() + " não encontrado.");
}

TEST_F(Rfd, PrinterFolderNamesComeFromTheSerialsLettersAndDigitsOnly) {
  struct Caso {
    const char* serie;
    const char* pasta;
  };
  // Characters other than letters and digits go first, then the last eleven are kept, with a dot
  // only when more than eight remain: eight give no dot, nine give 12345678.9. In the control
  // character case, the dot after \x01 also ends the escape, which would otherwise swallow C3.
  const Caso casos[] = {
      {"ABCDEFGHIJKLMNOP", "FGHIJKLM.NOP"},
      {"12345678", "12345678"},
      {"123456789", "12345678.9"},
      {"../AB12", "AB12"},
      {"..\\..\\X/9", "X9"},
      {"A1\tB2\x01.C3", "A1B2C3"},
      {"", ""},
  };
  for (const Caso& c : casos) EXPECT_EQ(TVURuRFD::NomePastaECF(c.serie), c.pasta) << c.serie;

  // A printer answering a serial that climbs out of the folder still writes inside it.
  Monta("../AB12");
  rfd->Ativar();
  EXPECT_EQ(rfd->GetDirECF(), pasta + "/RFD/AB12");
  EXPECT_EQ(rfd->GetArqRFD(), pasta + "/RFD/AB12/202603/" + NomeArqCAT52("", "AB12", Dia10()));
  EXPECT_TRUE(Existe(pasta + "/RFD/AB12/VURuRFD.ini"));
  EXPECT_FALSE(Existe(pasta + "/AB12"));
  // Monta replaces the emulated printer before the component that points to it, so the old set is
  // taken down first, in the order writer, component, printer.
  Desmonta();

  Monta("../..");
  // Nothing of this serial survives the filter, so the folder name would be empty, and activation
  // is refused.
  EXPECT_THROW(rfd->Ativar(), EVURuRFDDirInvalido);
  EXPECT_FALSE(rfd->GetAtivo());
}

TEST_F(Rfd, DirRFDDefaultTrailingSeparatorAndRefusalWhileActive) {
  Monta();
  EXPECT_EQ(rfd->GetDirRFD(), pasta + "/RFD");
  // The outer spaces are removed before the trailing separator; in the other order the backslash
  // would not be last and would remain. Both kinds of slash are accepted.
  rfd->SetDirRFD("  " + pasta + "/outra\\  ");
  EXPECT_EQ(rfd->GetDirRFD(), pasta + "/outra");
  rfd->SetDirRFD(pasta + "/outra/");
  EXPECT_EQ(rfd->GetDirRFD(), pasta + "/outra");
  rfd->Ativar();
  EXPECT_TRUE(Existe(pasta + "/outra/rfdid.ini"));
  EXPECT_EQ(MensagemDe([&] { rfd->SetDirRFD(pasta + "/terceira"); }),
            "DirRFD não pode ser modificado com o VURuRFD Ativo");
  EXPECT_EQ(rfd->GetDirRFD(), pasta + "/outra");
  // The same folder again is no change.
  EXPECT_NO_THROW(rfd->SetDirRFD(pasta + "/outra\\"));

  // A folder that cannot be made.
  rfd->Desativar();
  // Two levels are missing here, whereas the single missing level of "outra" was created above.
  // The setter accepts the path, and the error appears only at activation.
  rfd->SetDirRFD(pasta + "/nao/existe");
  try {
    rfd->Ativar();
    ADD_FAILURE() << "activated";
  } catch (const EVURuRFDDirInvalido& e) {
    EXPECT_EQ(std::string(e.what()), "Erro ao criar o diretório: " + pasta + "/nao/existe");
  }
  EXPECT_FALSE(rfd->GetAtivo());
}

TEST_F(Rfd, LinkFromEitherSideMovesBetweenComponentsAndEndsWithEither) {
  // These objects are never activated, since an active component would refuse the changes of link
  // made here.
  TVURuECF a, b;
  TVURuRFD r;
  // One call must set both ends, so each step checks the pointer held on either side.
  r.SetECF(&a);
  EXPECT_EQ(a.GetRFD(), &r);
  EXPECT_EQ(r.GetECF(), &a);
  // Moved to a second component: the first one lets go.
  r.SetECF(&b);
  EXPECT_EQ(a.GetRFD(), nullptr);
  EXPECT_EQ(b.GetRFD(), &r);
  // And from the component's side.
  a.SetRFD(&r);
  EXPECT_EQ(r.GetECF(), &a);
  EXPECT_EQ(b.GetRFD(), nullptr);
  EXPECT_EQ(a.GetRFD(), &r);
  a.SetRFD(nullptr);
  EXPECT_EQ(r.GetECF(), nullptr);

  // SetECF compiles with another kind of component and checks the type at run time, so a wrong one
  // has to be refused without leaving a link.
  TVURuEAD outro;
  EXPECT_EQ(MensagemDe([&] { r.SetECF(&outro); }), "VURuRFD.ECF deve ser do tipo TVURuECF");
  EXPECT_EQ(r.GetECF(), nullptr);

  // Either one destroyed leaves no link behind.
  {
    // The inner scope destroys the component while the writer lives on. The writer's pointer must
    // be cleared by then, or it would refer to a destroyed object.
    auto c = std::make_unique<TVURuECF>();
    r.SetECF(c.get());
  }
  EXPECT_EQ(r.GetECF(), nullptr);
  {
    TVURuRFD efemero;
    efemero.SetECF(&a);
    EXPECT_EQ(a.GetRFD(), &efemero);
  }
  EXPECT_EQ(a.GetRFD(), nullptr);
}

// Monta activates the component but not the writer, so it is the component's state alone that
// locks the link.
TEST_F(Rfd, AnActiveComponentKeepsItsWriter) {
  Monta();
  TVURuRFD outro;
  EXPECT_EQ(MensagemDe([&] { outro.SetECF(ecf.get()); }), "Não é possível mudar VURuECF.RFD com o componente ativo");
  // The refusal must leave neither side half changed: the newcomer holds no component, and the
  // component still has its first writer.
  EXPECT_EQ(outro.GetECF(), nullptr);
  EXPECT_EQ(ecf->GetRFD(), rfd.get());
  EXPECT_EQ(MensagemDe([&] { rfd->SetECF(nullptr); }), "Não é possível mudar VURuECF.RFD com o componente ativo");
  EXPECT_EQ(rfd->GetECF(), ecf.get());
}

}  // namespace
