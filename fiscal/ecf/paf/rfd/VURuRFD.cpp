// TVURuRFD: its link with the fiscal-printer component, its settings and the
// names of its folders and files, activation, the parameter check that stops a
// document the files could not record, and "VURuRFD.ini".

#include "VURuRFD.h"

#include <filesystem>

#include "VURuIniMemoria.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* CRLF = "\r\n";

// Maximo 0 means no cut. With a limit, the digits are filtered first and cut afterwards, so
// punctuation never uses up the width: "12.345" with Maximo 4 gives "1234".
std::string Digitos(const std::string& Valor, int Maximo = 0) {
  const std::string d = Trim(FiltrarDigitos(Valor));
  return Maximo > 0 ? InicioTexto(d, Maximo) : d;
}

// One level: the parent is expected to exist, as it always does here.
void CriarPasta(const std::string& Pasta) {
  // With an error_code these calls report failure instead of throwing, so the caller sees one
  // exception type whatever the cause.
  std::error_code ec;
  const std::string p = CaminhoSemBarra(Pasta);
  if (fs::is_directory(p, ec)) return;
  if (!fs::create_directory(p, ec) || ec) throw EVURuRFDDirInvalido("Erro ao criar o diretório: " + Pasta);
}

// An unset moment is written as the mask itself, which shows whoever fills in the ini by hand the
// layout expected there.
std::string DataHoraOuMarca(TDateTime v) { return v == 0 ? "YYYYMMDDhhmmss" : DataHoraCompacta(v); }

}  // namespace

TVURuRFD::TVURuRFD(TComponent* AOwner)
    : TVURuComponent(AOwner), fsCupom(std::make_unique<TVURuRFDCupom>(*this)), fsEAD(std::make_unique<TVURuEAD>()) {
  // Gives the settings their starting values, including the -1 marks that VerificaParametros reads
  // as "not defined".
  Desativar();
}

TVURuRFD::~TVURuRFD() {
  // The component hears of it while this is still a writer.
  AvisarLiberacao();
}

// ---- The link ----

void TVURuRFD::SetECF(TComponent* AValue) {
  // Also ends any call back from the other side: fsECF already holds the new component when its
  // SetRFD runs.
  if (AValue == fsECF) return;
  auto* novo = dynamic_cast<TVURuECF*>(AValue);
  // Tested before anything is touched, so a component of the wrong type leaves the present link as
  // it was.
  if (AValue && !novo) throw Exception("VURuRFD.ECF deve ser do tipo TVURuECF");
  TVURuECF* anterior = fsECF;
  if (anterior && anterior->GetRFD() == this) {
    // Cleared first so the other side does not call back; an active
    // component refuses, and then nothing has changed.
    fsECF = nullptr;
    try {
      anterior->SetRFD(nullptr);
    } catch (...) {
      // Puts the pointer back, so both sides still agree that they are linked.
      fsECF = anterior;
      throw;
    }
  }
  if (anterior) RemoveFreeNotification(anterior);
  fsECF = novo;
  if (!novo) return;
  FreeNotification(novo);
  try {
    novo->SetRFD(this);
  } catch (...) {
    // When the new component refuses, this object ends with no printer at all: the previous one
    // has already been let go and is not taken back.
    RemoveFreeNotification(novo);
    fsECF = nullptr;
    throw;
  }
}

void TVURuRFD::Notification(TComponent* AComponent, TOperation Operation) {
  TVURuComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == fsECF) {
    // Only the pointer and the flag change here. Names and taxpayer data stay until the next
    // Ativar, which begins by clearing them.
    fsECF = nullptr;
    fsAtivo = false;
  }
}

TVURuECF& TVURuRFD::ECFAtivo() {
  if (!fsECF) throw Exception("VURuRFD não está associado a VURuECF");
  return *fsECF;
}

// ---- Settings ----

const std::string& TVURuRFD::GetDirRFD() {
  // The default is settled on first use, so setting DirRFD to an empty text brings back "RFD"
  // under the application's folder at the next read.
  if (fsDirRFD.empty()) fsDirRFD = PastaAplicacao() + "RFD";
  return fsDirRFD;
}

void TVURuRFD::SetDirRFD(const std::string& Value) {
  const std::string novo = CaminhoSemBarra(Trim(Value));
  // Comes before the active check, so assigning the folder already in use is accepted even while
  // active.
  if (novo == fsDirRFD) return;
  if (fsAtivo) throw Exception("DirRFD não pode ser modificado com o VURuRFD Ativo");
  fsDirRFD = novo;
}

void TVURuRFD::SetSH_CNPJ(const std::string& Value) { fsSH_CNPJ = Digitos(Value); }
void TVURuRFD::SetSH_IE(const std::string& Value) { fsSH_IE = Digitos(Value); }
void TVURuRFD::SetSH_IM(const std::string& Value) { fsSH_IM = Digitos(Value); }
void TVURuRFD::SetSH_COO(const std::string& Value) { fsSH_COO = Digitos(Value); }
void TVURuRFD::SetSH_RazaoSocial(const std::string& Value) { fsSH_RazaoSocial = InicioTexto(Value, 40); }
void TVURuRFD::SetSH_NomeAplicativo(const std::string& Value) { fsSH_NomeAplicativo = InicioTexto(Value, 40); }
void TVURuRFD::SetSH_NumeroAplicativo(const std::string& Value) { fsSH_NumeroAplicativo = InicioTexto(Value, 2); }
void TVURuRFD::SetSH_VersaoAplicativo(const std::string& Value) { fsSH_VersaoAplicativo = InicioTexto(Value, 10); }
void TVURuRFD::SetSH_Linha1(const std::string& Value) { fsSH_Linha1 = InicioTexto(Value, 42); }
void TVURuRFD::SetSH_Linha2(const std::string& Value) { fsSH_Linha2 = InicioTexto(Value, 42); }

void TVURuRFD::SetECF_RFDID(const std::string& Value) {
  // Three characters at most, in upper case: "abcd" is kept as "ABC". Desativar clears the field
  // directly, without passing here, so no names are rebuilt then.
  fsECF_RFDID = InicioTexto(UpperCase(Value), 3);
  // The identifier is part of the day's file name: a name made with the old
  // one would store the day under a file no reader looks for.
  if (!fsDirECF.empty()) DefinirDiaMov(fsDiaMov);
}
void TVURuRFD::SetAtoCotepe(const std::string& Value) { fsAtoCotepe = InicioTexto(Value, 15); }
void TVURuRFD::SetCONT_CNPJ(const std::string& Value) { fsCONT_CNPJ = Digitos(Value, 14); }
void TVURuRFD::SetCONT_IE(const std::string& Value) { fsCONT_IE = Digitos(Value, 14); }
void TVURuRFD::SetCONT_RazaoSocial(const std::string& Value) { fsCONT_RazaoSocial = Trim(InicioTexto(Value, 40)); }
void TVURuRFD::SetCONT_Endereco(const std::string& Value) { fsCONT_Endereco = Trim(InicioTexto(Value, 120)); }

// ---- Names ----

std::string TVURuRFD::NomePastaECF(const std::string& NumSerie) {
  // Keeps the last 11 letters and digits, with a dot after the eighth: "AB-1234567890123" becomes
  // "AB1234567890123", then "34567890123", then "34567890.123". Eight or fewer get no dot, and a
  // serial without letters or digits gives "", which Ativar refuses. Serials that share their last
  // 11 characters share a folder.
  std::string s;
  for (const char c : NumSerie)
    if (CaractereLetra(static_cast<unsigned char>(c)) || CaractereDigito(static_cast<unsigned char>(c))) s += c;
  if (s.size() > 11) s = s.substr(s.size() - 11);
  if (s.size() > 8) s = s.substr(0, 8) + "." + s.substr(8);
  return s;
}

// Empty until Ativar has chosen the printer's folder, and again after Desativar; LerINI relies on
// this to refuse an early call.
std::string TVURuRFD::GetArqINI() const { return fsDirECF.empty() ? std::string() : fsDirECF + "/VURuRFD.ini"; }

std::string TVURuRFD::GetArqRFDID() { return GetDirRFD() + "/rfdid.ini"; }

std::string TVURuRFD::NomeArqRFD(TDateTime DtMov) const {
  // The serial's last characters name the file too: only its letters and
  // digits, as for the folder.
  std::string serie;
  for (const char c : fsNumSerie)
    if (CaractereLetra(static_cast<unsigned char>(c)) || CaractereDigito(static_cast<unsigned char>(c))) serie += c;
  return fsDirECF + "/" + FormatDateTime("yyyymm", DtMov) + "/" + NomeArqCAT52(fsECF_RFDID, serie, DtMov);
}

void TVURuRFD::DefinirDiaMov(TDateTime Dia) {
  // The day and the three names derived from it change only together, here. The time is dropped; 5
  // March 2024 at 14:30 gives the month folder "202403" and "rz240305.ini". fsDirECF, fsNumSerie
  // and fsECF_RFDID must be set before the call.
  fsDiaMov = DateOf(Dia);
  fsArqRFD = NomeArqRFD(fsDiaMov);
  // parent_path drops the final slash; it is put back because the next line appends a file name
  // directly.
  fsDirECFMes = fs::path(fsArqRFD).parent_path().string() + "/";
  fsArqReducaoZ = fsDirECFMes + "rz" + FormatDateTime("yymmdd", fsDiaMov) + ".ini";
}

// The "::" is needed: inside the class the method's own name hides the free function.
std::string TVURuRFD::AchaRFDID(const std::string& RFDID) { return ::AchaRFDID(RFDID, GetArqRFDID()); }

void TVURuRFD::CriarArqRFDID(const std::string& NomeArq) { CriaTabelaRFDID(NomeArq); }

// ---- Activation ----

void TVURuRFD::Ativar() {
  if (fsAtivo) return;
  // Starts from blank settings, since losing the printer through Notification lowers the flag but
  // leaves the old values.
  Desativar();
  try {
    const std::string dir = GetDirRFD();
    CriarPasta(dir);
    CriarArqRFDID(GetArqRFDID());
    // The folder and the table come before this test, so they exist even when activation then
    // fails for want of a printer.
    TVURuECF& ecf = ECFAtivo();
    if (!ecf.GetAtivo()) throw Exception("VURuECF associado a VURuRFD não está Ativo");

    // Must be set before any file name is built, as NomeArqRFD takes the serial from this field.
    fsNumSerie = Trim(ecf.GetNumSerie());
    const std::string pasta = NomePastaECF(fsNumSerie);
    // A serial with nothing to name a folder would mix this printer's files
    // with the table and the other printers'.
    if (pasta.empty()) throw EVURuRFDDirInvalido("Erro ao criar o diretório: " + dir + "/");
    fsDirECF = dir + "/" + pasta;
    CriarPasta(fsDirECF);
    fsDirECFLog = fsDirECF + "/log";
    CriarPasta(fsDirECFLog);
    fsCupom->SetNomeArq(fsDirECFLog + "/cupom.ini");

    std::string cnpj, ie;
    // This model is not asked for the two numbers; they stay empty and, in a new ini, wait to be
    // filled in.
    if (ecf.GetModelo() != ecfSchalter) {
      cnpj = ecf.GetCNPJ();
      ie = ecf.GetIE();
    }
    // A counter that is not a number becomes 0, which below means "unknown" and does not replace
    // the value read from the ini.
    const int cro = StrToIntDef(Trim(ecf.GetNumCRO()), 0);
    const std::string rfdid = ecf.RFDID();

    std::error_code ec;
    if (fs::exists(GetArqINI(), ec)) {
      // An existing ini wins over the printer: the CNPJ, IE and RFDID just read from it are
      // ignored, and only the CRO is refreshed, in memory.
      LerINI();
      if (cro != 0) ECF_CROAtual = cro;
    } else {
      SetCONT_CNPJ(cnpj);
      SetCONT_IE(ie);
      ECF_CROAtual = cro;
      SetECF_RFDID(rfdid);
      SetAtoCotepe(RFD_ATO_COTEPE_PADRAO);
      // Follows the identifier because the file name contains it; names built by SetECF_RFDID with
      // day 0 are replaced here.
      DefinirDiaMov(ecf.GetDataMovimento());
      GravarINI();
    }
    // Needs the day and the names from either branch above, and runs while fsAtivo is still false.
    VerificaNovoDia();
  } catch (...) {
    // A failure halfway leaves no folder names or settings behind; what was created on disk
    // remains.
    Desativar();
    throw;
  }
  fsAtivo = true;
}

void TVURuRFD::Desativar() {
  // Nothing is saved here, so settings changed since the last GravarINI are lost. The printer
  // link, DirRFD and the software house's data are kept.
  fsAtivo = false;
  fsDirECF.clear();
  fsDirECFLog.clear();
  fsDirECFMes.clear();
  fsArqRFD.clear();
  fsArqReducaoZ.clear();
  fsECF_RFDID.clear();
  fsNumSerie.clear();
  fsDiaMov = 0;
  ECF_CROAtual = 0;
  ECF_DataHoraSwBasico = 0;
  fsAtoCotepe = RFD_ATO_COTEPE_PADRAO;
  fsCONT_RazaoSocial.clear();
  fsCONT_CNPJ.clear();
  fsCONT_IE.clear();
  fsCONT_Endereco.clear();
  // -1 rather than 0, because a CRO of 0 at registration is a valid value that VerificaParametros
  // accepts.
  CONT_NumUsuario = -1;
  CONT_DataHoraCadastro = 0;
  CONT_CROCadastro = -1;
  CONT_GTCadastro = -1;
}

// ---- The check before a document ----

void TVURuRFD::VerificaParametros() {
  // These conditions stop at the first one that fails; gaps in the ini are gathered further down
  // and reported in one message.
  if (!fsAtivo) throw Exception("VURuRFD não está Ativo");
  if (!fsECF) throw Exception("VURuRFD não está associado a VURuECF");
  if (!fsECF->GetAtivo()) throw Exception("VURuECF não está Ativo");
  if (fsIgnoraEcfMfd && fsECF->MFD()) throw Exception("ECFs com MFD devem gerar arquivo conforme CAT 17/04");
  if (fsSH_CNPJ.empty() || fsSH_NomeAplicativo.empty() || fsSH_RazaoSocial.empty() || fsSH_VersaoAplicativo.empty())
    throw EVURuRFDSH_Invalido(
        "Dados da Software House incompletos. \r\n\r\nFavor informar ao VURuRFD os campos: \r\n"
        "SH_RazaoSocial, SH_CNPJ, \r\nSH_NomeAplicativo, SH_VersaoAplicativo");

  std::string id;
  // Three outcomes: "" when the identifier is unknown, a brand alone, which is refused too, or
  // "brand | model", which passes.
  const std::string achado = AchaRFDID(fsECF_RFDID);
  if (achado.empty())
    id = "RFDID (" + fsECF_RFDID + ") não encontrado." + CRLF;
  else if (achado.find('|') == std::string::npos)
    id = "RFDID (" + fsECF_RFDID + ") não especifica o modelo." + CRLF;
  // Placed before the CRO test so that the table's path is shown only when the table lookup is
  // what failed.
  if (!id.empty()) id += std::string("Consulte o arquivo:") + CRLF + GetArqRFDID() + CRLF;
  if (ECF_CROAtual == 0) id += std::string("CRO Atual do ECF, não definido ") + CRLF;
  if (!id.empty()) id += CRLF;

  std::string contribuinte;
  // The IE is not demanded: a taxpayer without one passes.
  if (fsCONT_RazaoSocial.empty()) contribuinte += "Razão Social, ";
  if (fsCONT_CNPJ.empty()) contribuinte += "CNPJ, ";
  if (fsCONT_Endereco.empty()) contribuinte += "Endereço, ";
  if (!contribuinte.empty())
    contribuinte += std::string(CRLF) + "do Contribuinte, não definido(s)." + CRLF +
                    "(Obtenha esses dados no Cabeçalho da Leitura X)" + CRLF + CRLF;

  std::string cadastro;
  if (CONT_NumUsuario <= 0) cadastro += std::string("Numero de Usuário, ") + CRLF;
  if (CONT_DataHoraCadastro == 0) cadastro += std::string("Data/Hora do Cadastro, ") + CRLF;
  if (CONT_CROCadastro < 0) cadastro += std::string("CRO no momento do Cadastro, ") + CRLF;
  if (!cadastro.empty())
    cadastro += std::string("do Usuário atual do ECF, não definido(s).") + CRLF +
                "(Obtenha esses dados a partir de uma Leitura da Memória Fiscal)";

  // The Trim removes the line breaks that close each block; with no gaps all three texts are empty
  // and nothing is thrown.
  const std::string relatorio = Trim(id + contribuinte + cadastro);
  if (!relatorio.empty())
    throw EVURuRFDINIIncompleto("Arquivo \"VURuRFD.ini\" não configurado corretamente" + std::string(CRLF) +
                                GetArqINI() + CRLF + CRLF + relatorio);
}

// ---- "VURuRFD.ini" ----

void TVURuRFD::LerINI() {
  const std::string arq = GetArqINI();
  std::error_code ec;
  if (arq.empty() || !fs::exists(arq, ec)) throw Exception("Arquivo: " + arq + " não encontrado.");
  const TMemIniFile ini(arq);
  ECF_CROAtual = ini.ReadInteger("ECF", "CROAtual", 0);
  // Read before DiaMov, whose DefinirDiaMov then builds the names with both the right identifier
  // and the right day.
  SetECF_RFDID(Trim(ini.ReadString("ECF", "RFDID", "")));
  ECF_DataHoraSwBasico = LerDataHoraCompacta(ini.ReadString("ECF", "DataHoraSwBasico", ""));
  DefinirDiaMov(LerDataHoraCompacta(ini.ReadString("ECF", "DiaMov", "")));
  SetAtoCotepe(ini.ReadString("ECF", "VersaoAtoCotepe", RFD_ATO_COTEPE_PADRAO));

  // Going through the setters applies the same cuts and digit filters to values edited by hand in
  // the file.
  SetCONT_RazaoSocial(ini.ReadString("CONTRIBUINTE", "Nome", ""));
  SetCONT_CNPJ(ini.ReadString("CONTRIBUINTE", "CNPJ", ""));
  SetCONT_IE(ini.ReadString("CONTRIBUINTE", "IE", ""));
  SetCONT_Endereco(ini.ReadString("CONTRIBUINTE", "Endereco", ""));
  // The defaults repeat the marks of Desativar, so a missing key is reported by VerificaParametros
  // like a value never set.
  CONT_NumUsuario = ini.ReadInteger("CONTRIBUINTE", "NumUsuario", -1);
  CONT_DataHoraCadastro = LerDataHoraCompacta(ini.ReadString("CONTRIBUINTE", "DataHoraCadastro", ""));
  CONT_CROCadastro = ini.ReadInteger("CONTRIBUINTE", "CROCadastro", -1);
  CONT_GTCadastro = StrToFloatDef(ini.ReadString("CONTRIBUINTE", "GTCadastro", ""), -1);
}

void TVURuRFD::GravarINI() {
  // Built from nothing, not from the file on disk: keys or sections other than those written below
  // disappear when it is saved.
  TMemIniFile ini;
  ini.WriteString("ECF", "DiaMov", DataCompacta(fsDiaMov));
  ini.WriteInteger("ECF", "CROAtual", ECF_CROAtual);
  // The blank added here and to the taxpayer's texts does not survive reading, where a Trim or the
  // digit filter removes it.
  ini.WriteString("ECF", "RFDID", fsECF_RFDID + " ");
  ini.WriteString("ECF", "VersaoAtoCotepe", fsAtoCotepe);
  ini.WriteString("ECF", "DataHoraSwBasico", DataHoraOuMarca(ECF_DataHoraSwBasico));
  ini.WriteString("CONTRIBUINTE", "Nome", fsCONT_RazaoSocial + " ");
  ini.WriteString("CONTRIBUINTE", "CNPJ", fsCONT_CNPJ + " ");
  ini.WriteString("CONTRIBUINTE", "IE", fsCONT_IE + " ");
  ini.WriteString("CONTRIBUINTE", "Endereco", fsCONT_Endereco + " ");
  ini.WriteInteger("CONTRIBUINTE", "NumUsuario", CONT_NumUsuario);
  ini.WriteString("CONTRIBUINTE", "DataHoraCadastro", DataHoraOuMarca(CONT_DataHoraCadastro));
  ini.WriteInteger("CONTRIBUINTE", "CROCadastro", CONT_CROCadastro);
  ini.WriteString("CONTRIBUINTE", "GTCadastro", FloatToStr(CONT_GTCadastro));
  TStringList linhas;
  ini.GetStrings(linhas);
  // Needs fsDirECF set, otherwise the name is empty. The text is complete in memory before the
  // file is touched.
  GravarArquivoRFD(GetArqINI(), TextoParaBytesAnsi(linhas.Text()));
}
