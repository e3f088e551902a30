/*
 * Keeps an encrypted auxiliary file with the software house's data, the program's data and flags,
 * the authorised printers with their grand totals, and free parameters. Opening decrypts the file,
 * checks the CRC line at its end, and only then replaces the data in memory; saving builds the
 * same text, encrypts it and writes the file whole. Lookups and updates first compare the file's
 * write time with the one remembered and reload on a difference, so unsaved changes in memory can
 * be lost there. Updates therefore save at once, and a printer found earlier must not be used
 * after a reload.
 */
#include "VURuAAC.h"

#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "VURuIniMemoria.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilBytes.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace fs = std::filesystem;

namespace {

const char kMsgSemNome[] = "Nome do Arquivo não Informado em: VURuAAC.NomeArquivoAux";

std::string Indice4(int i) { return InteiroComZeros(i, 4); }

// The flags by name, in the order they are written.
struct Flag {
  const char* nome;
  // A pointer to member lets one table serve both reading and writing, so the two cannot drift
  // apart.
  bool TVURuECFInfoPaf::*campo;
};
// Each name in VURU_PAF_FLAGS becomes both the key in the file and the member it fills. Renaming a
// flag changes its key, and files already written then read it as false.
const Flag kFlags[] = {
#define VURU_AAC_FLAG(n) {#n, &TVURuECFInfoPaf::n},
    VURU_PAF_FLAGS(VURU_AAC_FLAG)
#undef VURU_AAC_FLAG
};

class Texto {
 public:
  void Secao(const std::string& nome, const std::vector<std::pair<std::string, std::string>>& chaves) {
    // A section without keys is left out altogether, header included; an empty printer list
    // therefore leaves no [ECFs] at all.
    if (chaves.empty()) return;
    t += "[" + nome + "]\r\n";
    for (const auto& [k, v] : chaves) t += k + "=" + v + "\r\n";
    t += "\r\n";
  }
  std::string t;
};

// The file's last-write time in nanoseconds, 0 when it cannot be read.
std::int64_t HoraArquivo(const std::string& nome) {
  struct stat st {};
  if (::stat(nome.c_str(), &st) != 0) return 0;
  // Nanoseconds are kept so that two writes within the same second can still be told apart.
  return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

TDateTime ParaTDateTime(std::int64_t ns) {
  // Split in two steps: 1500000000 ns is 1500 ms, that is second 1 and 500 ms. The seconds go
  // through local time and the milliseconds are added back at the end.
  const std::int64_t ms = ns / 1000000;
  const std::time_t s = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  localtime_r(&s, &tm);
  return EncodeDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                        static_cast<int>(ms % 1000));
}

// The plain text ends with its "CRC:" line, whose value (unsigned decimal)
// is the CRC-16 of everything before that line.
bool CRCConfere(const AnsiString& plano) {
  // The last occurrence counts, since the data before it may contain the same letters.
  const std::size_t pcrc = plano.rfind("CRC:");
  if (pcrc == std::string::npos) return false;
  if (pcrc > 0 && plano[pcrc - 1] != '\n') return false;
  const std::string valor = plano.substr(pcrc + 4);
  // At most five digits, enough for 65535, which also keeps stoul from throwing. The text must
  // arrive trimmed, because a line break after the number would be refused here.
  if (valor.empty() || valor.size() > 5 || valor.find_first_not_of("0123456789") != std::string::npos) return false;
  const unsigned long lido = std::stoul(valor);
  // Five digits still allow 70000, so the range is checked before the comparison. The sum covers
  // everything up to the "C" of the line, the preceding line break included.
  return lido <= 0xFFFF && lido == CRC16Texto(plano.substr(0, pcrc));
}

// Amounts count as equal when they round to the same cent: 10.001 and 10.004 match, 10.00 and
// 10.01 do not.
bool Iguais2Casas(double a, double b) { return ArredondarMeioPar(a, -2) == ArredondarMeioPar(b, -2); }

}  // namespace

// A name with a slash of either kind is taken as a path; a bare name is appended to the program
// folder as it stands, with no separator added here.
std::string TVURuAAC::NomeCompleto() const {
  if (NomeArquivoAux.find_first_of("/\\") != std::string::npos) return NomeArquivoAux;
  return PastaAplicacao() + NomeArquivoAux;
}

// The key is asked for at each use and not kept. An empty one raises an exception, so nothing is
// encrypted or decrypted without a key.
AnsiString TVURuAAC::Chave() const {
  AnsiString c;
  if (OnGetChave) OnGetChave(c);
  if (c.empty()) throw EVURuAAC_SemChave("Chave não informada ou Evento VURuAAC.OnGetChave não programado");
  return c;
}

// A handler replaces the built-in cipher completely, and then no key is requested. Its empty
// answer is refused, or saving would put an empty file in place of the data.
AnsiString TVURuAAC::Cifrar(const AnsiString& Texto) const {
  if (OnCrypt) {
    AnsiString r;
    OnCrypt(Texto, r);
    if (r.empty()) throw EVURuAAC_SemResposta("Evento VURuACC.OnCrypt não informou a resposta");
    return r;
  }
  return CifrarXor(Texto, Chave());
}

AnsiString TVURuAAC::Decifrar(const AnsiString& Texto) const {
  if (OnDeCrypt) {
    AnsiString r;
    OnDeCrypt(Texto, r);
    if (r.empty()) throw EVURuAAC_SemResposta("Evento VURuACC.OnDeCrypt não informou a resposta");
    return r;
  }
  // The same routine serves both directions. OnCrypt and OnDeCrypt therefore belong together: with
  // only one of them set, a file would be written one way and read another.
  return CifrarXor(Texto, Chave());
}

void TVURuAAC::GravarLog(const std::string& Texto) const {
  if (ArqLOG.empty()) return;
  AnexarLinhaLog(ArqLOG, FormatDateTime("dd/mm hh:nn:ss:zzz", Now()) + " - " + Texto);
}

void TVURuAAC::MarcarHoraArquivo() {
  fHoraArquivo = HoraArquivo(NomeCompleto());
  fDtHrArquivo = fHoraArquivo == 0 ? 0 : ParaTDateTime(fHoraArquivo);
}

void TVURuAAC::AbrirArquivo() {
  GravarLog("AbrirArquivo");
  bool continua = true;
  if (OnAntesAbrirArquivo) OnAntesAbrirArquivo(continua);
  // An aborted opening returns without an exception, so the caller goes on with the data already
  // in memory.
  if (!continua) {
    GravarLog("AbrirArquivo abortado");
    return;
  }
  if (NomeArquivoAux.empty()) throw EVURuAAC_SemNomeArquivo(kMsgSemNome);
  const std::string nome = NomeCompleto();
  if (!fs::is_regular_file(nome))
    throw EVURuAAC_ArqNaoEncontrado("Arquivo Auxiliar Criptografado\n\"" + nome + "\"\nnão encontrado");

  // The time is taken before the read: if another program writes meanwhile, the remembered time is
  // the older one and the next check loads the file again.
  MarcarHoraArquivo();
  std::ifstream f(nome, std::ios::binary);
  const AnsiString cifrado((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // Trimming removes the line break MontarTexto puts after the CRC, which CRCConfere would not
  // accept.
  const AnsiString plano = Trim(Decifrar(cifrado));

  // The CRC line is the file's last one and it is checked before anything of
  // the file is looked at: a file without it, or edited after it, is refused
  // whole (a cut file, or one a hand edited, must not be half read).
  bool valido = CRCConfere(plano);
  TMemIniFile ini;
  // Converted only after the check, because the CRC was computed on the ANSI bytes.
  if (valido) ini.SetText(BytesAnsiParaTexto(plano));

  // Everything is read into copies first: a file that fails any check
  // leaves the data in memory as they were.
  TVURuECFEmpresa emp;
  if (valido && GravarDadosSH) {
    if (!ini.SectionExists("SH")) valido = false;
    auto l = [&](const char* k) { return ini.ReadString("SH", k, ""); };
    emp.SetCNPJ(l("CNPJ"));
    emp.RazaoSocial = l("Nome");
    emp.Cep = l("Cep");
    emp.Cidade = l("Cidade");
    emp.Contato = l("Contato");
    emp.Email = l("Email");
    emp.Endereco = l("Endereco");
    emp.SetIE(l("IE"));
    emp.SetIM(l("IM"));
    emp.Telefone = l("Telefone");
    emp.Uf = l("Uf");
  }
  // The flags share the PAF section with the program's data, so either option requires it.
  if (valido && (GravarDadosPAF || GravarConfigApp) && !ini.SectionExists("PAF")) valido = false;
  if (!valido) {
    fDtHrArquivo = 0;
    throw EVURuAAC_ArquivoInvalido("Arquivo: " + NomeArquivoAux + " inválido");
  }

  auto p = [&](const char* k) { return ini.ReadString("PAF", k, ""); };
  if (GravarDadosSH) {
    TVURuECFEmpresa& e = fIdent.Empresa();
    e.SetCNPJ(emp.GetCNPJ());
    e.SetIE(emp.GetIE());
    e.SetIM(emp.GetIM());
    e.RazaoSocial = emp.RazaoSocial;
    e.Endereco = emp.Endereco;
    e.Cep = emp.Cep;
    e.Cidade = emp.Cidade;
    e.Uf = emp.Uf;
    e.Telefone = emp.Telefone;
    e.Contato = emp.Contato;
    e.Email = emp.Email;
  }
  TVURuECFInfoPaf& paf = fIdent.Paf();
  if (GravarDadosPAF) {
    paf.Nome = p("Nome");
    paf.SetVersao(p("Versao"));
    paf.Linguagem = p("Linguagem");
    paf.BancoDados = p("BancoDados");
    paf.SistemaOperacional = p("SistemaOperacional");
    fIdent.NumeroLaudo = p("NumeroLaudo");
    TDateTime d = 0;
    // A missing or malformed date becomes 0 instead of raising an exception, which would stop here
    // with memory half replaced.
    fIdent.DataLaudo = TryStrToDate(p("EmissaoLaudo"), d) ? d : 0;
    fIdent.NumeroCredencimento = p("NumeroCredencimento");
    fIdent.VersaoER = p("VersaoER");
    paf.PrincipalExe().SetNome(p("NomeExe"));
    paf.PrincipalExe().SetMD5(p("MD5Exe"));
    paf.TipoFuncionamento = static_cast<TVURuPAFTipoFuncionamento>(ini.ReadInteger("PAF", "TipoFuncionamento", 0));
    paf.TipoDesenvolvimento =
        static_cast<TVURuPAFTipoDesenvolvimento>(ini.ReadInteger("PAF", "TipoDesenvolvimento", 0));
    paf.IntegracaoPAFECF = static_cast<TVURuPAFTipoIntegracao>(ini.ReadInteger("PAF", "IntegracaoPAFECF", 0));
    paf.PerfilRequisitos = p("PerfilRequisitos");
    paf.UFContribuinte = p("UFContribuinte");
  }
  if (GravarConfigApp)
    for (const Flag& fl : kFlags) paf.*fl.campo = ini.ReadBool("PAF", fl.nome, false);

  // Read whatever the options are, since MontarTexto always writes this key.
  fIdent.ArquivoListaAutenticados().SetMD5(p("MD5"));
  TVURuAACECFs& ecfs = fIdent.ECFsAutorizados();
  ecfs.Clear();
  // Reading stops at the first gap: with ECF_0000, ECF_0001 and ECF_0003 in the file only two
  // printers are loaded. Writing numbers them from zero without gaps.
  for (int i = 0; ini.ValueExists("ECFs", "ECF_" + Indice4(i)); ++i)
    ecfs.New()->SetLinhaDados(ini.ReadString("ECFs", "ECF_" + Indice4(i), ""));
  fParams.Clear();
  for (int i = 0; ini.ValueExists("Params", "L_" + Indice4(i)); ++i)
    fParams.Add(ini.ReadString("Params", "L_" + Indice4(i), ""));
  if (OnDepoisAbrirArquivo) OnDepoisAbrirArquivo(this);
}

std::string TVURuAAC::MontarTexto() {
  Texto t;
  const TVURuECFEmpresa& e = fIdent.Empresa();
  TVURuECFInfoPaf& paf = fIdent.Paf();
  if (GravarDadosSH)
    t.Secao("SH", {{"CNPJ", e.GetCNPJ()}, {"Nome", e.RazaoSocial}, {"Cep", e.Cep}, {"Cidade", e.Cidade},
                   {"Contato", e.Contato}, {"Email", e.Email}, {"Endereco", e.Endereco}, {"IE", e.GetIE()},
                   {"IM", e.GetIM()}, {"Telefone", e.Telefone}, {"Uf", e.Uf}});
  std::vector<std::pair<std::string, std::string>> p;
  if (GravarDadosPAF) {
    p = {{"Nome", paf.Nome},
         {"Versao", paf.GetVersao()},
         {"Linguagem", paf.Linguagem},
         {"BancoDados", paf.BancoDados},
         {"SistemaOperacional", paf.SistemaOperacional},
         {"NumeroLaudo", fIdent.NumeroLaudo},
         {"EmissaoLaudo", FormatDateTime(FormatSettings.ShortDateFormat, fIdent.DataLaudo)},
         {"NumeroCredencimento", fIdent.NumeroCredencimento},
         {"VersaoER", fIdent.VersaoER},
         {"NomeExe", paf.PrincipalExe().GetNome()},
         {"MD5Exe", paf.PrincipalExe().GetMD5()},
         {"TipoFuncionamento", std::to_string(paf.TipoFuncionamento)},
         {"TipoDesenvolvimento", std::to_string(paf.TipoDesenvolvimento)},
         {"IntegracaoPAFECF", std::to_string(paf.IntegracaoPAFECF)},
         {"PerfilRequisitos", paf.PerfilRequisitos},
         {"UFContribuinte", paf.UFContribuinte}};
  }
  if (GravarConfigApp)
    for (const Flag& fl : kFlags) p.emplace_back(fl.nome, paf.*fl.campo ? "1" : "0");
  // Added outside the options, so the PAF section is never empty and is always written.
  p.emplace_back("MD5", fIdent.ArquivoListaAutenticados().GetMD5());
  t.Secao("PAF", p);
  std::vector<std::pair<std::string, std::string>> l;
  for (int i = 0; i < fIdent.ECFsAutorizados().Count(); ++i)
    l.emplace_back("ECF_" + Indice4(i), fIdent.ECFsAutorizados()[i]->GetLinhaDados());
  t.Secao("ECFs", l);
  l.clear();
  for (int i = 0; i < fParams.Count(); ++i) l.emplace_back("L_" + Indice4(i), fParams[i]);
  t.Secao("Params", l);
  if (GravarDadosSH && GravarDadosPAF)
    t.Secao("CHK", {{"CRC16", std::to_string(CRC16Texto(TextoParaBytesAnsi(
                                  e.RazaoSocial + e.GetCNPJ() + e.GetIE() + e.GetIM() + paf.Nome + paf.GetVersao() +
                                  paf.PrincipalExe().GetMD5())))}});
  // The CRC must be taken on these bytes, the ones that are encrypted and later checked, not on
  // the program's text, where accented letters may be encoded differently.
  const AnsiString ansi = TextoParaBytesAnsi(t.t);
  return ansi + "CRC:" + std::to_string(CRC16Texto(ansi)) + "\r\n";
}

void TVURuAAC::SalvarArquivo() {
  GravarLog("GravarArqRegistro");
  bool continua = true;
  if (OnAntesGravarArquivo) OnAntesGravarArquivo(continua);
  if (!continua) {
    GravarLog("GravarArqRegistro abortado");
    return;
  }
  if (NomeArquivoAux.empty()) throw EVURuAAC_SemNomeArquivo(kMsgSemNome);
  // The required fields are checked before anything is touched, so a refused save leaves the file
  // on disk as it was.
  if (GravarDadosSH && (fIdent.Empresa().RazaoSocial.empty() || fIdent.Empresa().GetCNPJ().empty()))
    throw EVURuAAC_ArquivoInvalido("SH_RazaoSocial e/ou SH_CNPJ não informados");
  if (GravarDadosPAF && (fIdent.Paf().Nome.empty() || fIdent.Paf().GetVersao().empty()))
    throw EVURuAAC_ArquivoInvalido("PAF_Nome e/ou PAF_Versao não informados");
  // Encrypting comes before the backup and the write, so a missing key or an empty answer from the
  // handler changes neither file.
  const AnsiString cifrado = Cifrar(MontarTexto());
  const std::string nome = NomeCompleto();
  if (CriarBAK) {
    // A copy, not a rename: the file itself stays in place until the new one
    // replaces it whole.
    std::error_code ec;
    // The extension is replaced, not appended: "aux.dat" is copied to "aux.bak". A copy that fails
    // is ignored and the save goes on.
    const std::string bak = fs::path(nome).replace_extension(".bak").string();
    if (fs::is_regular_file(nome, ec)) fs::copy_file(nome, bak, fs::copy_options::overwrite_existing, ec);
  }
  // Always flushed: the whole-file routine writes nothing it has not flushed.
  GravarArquivoInteiro(nome, cifrado);
  // Remembering the new time keeps the next lookup from reloading what was just written.
  MarcarHoraArquivo();
  if (OnDepoisGravarArquivo) OnDepoisGravarArquivo(this);
}

void TVURuAAC::VerificaReCarregarArquivo() {
  const std::int64_t hora = HoraArquivo(NomeCompleto());
  // Any difference triggers a reload, not only a newer time, so an older copy put back in place is
  // noticed too. A missing file gives 0 and ends in AbrirArquivo's own exception.
  if (ArquivoInvalido() || hora == 0 || hora != fHoraArquivo) AbrirArquivo();
}

// The index holds only until the list is next reloaded or shortened. The serial number must match
// exactly here, while AchaECF ignores surrounding spaces.
int TVURuAAC::AchaIndiceECF(const std::string& NumeroSerie) {
  VerificaReCarregarArquivo();
  const TVURuAACECFs& l = fIdent.ECFsAutorizados();
  for (int i = 0; i < l.Count(); ++i)
    if (l[i]->NumeroSerie == NumeroSerie) return i;
  return -1;
}

TVURuAACECF* TVURuAAC::AchaECF(const std::string& NumSerie) {
  GravarLog("AchaECF( " + NumSerie + " )");
  VerificaReCarregarArquivo();
  const TVURuAACECFs& l = fIdent.ECFsAutorizados();
  for (int i = 0; i < l.Count(); ++i)
    if (Trim(l[i]->NumeroSerie) == Trim(NumSerie)) {
      GravarLog("  Ok");
      return l[i];
    }
  GravarLog("  Falha");
  return nullptr;
}

// Gives 0 when the total matches or was rebuilt, -1 when the printer is not listed and -2 when the
// totals differ. With 100.00 stored, a call with 120.00 gives -2 and leaves 100.00 in ValorGT.
int TVURuAAC::VerificarGTECF(const std::string& NumeroSerie, double& ValorGT) {
  GravarLog("VerificarGTECF( " + NumeroSerie + ", " + FloatToStr(ValorGT) + " )");
  // Taken before AchaECF may reload, which works because it is a reference: the reload fills the
  // same object and the flags read below are the fresh ones.
  const TVURuECFInfoPaf& paf = fIdent.Paf();
  if (TVURuAACECF* ecf = AchaECF(NumeroSerie)) {
    const double guardado = ecf->GetValorGT();
    if (Iguais2Casas(guardado, ValorGT)) return 0;
    ValorGT = guardado;
    if (!paf.RecompoeGT || !VerificarRecomporValorGT) return -2;
    GravarLog("  OnVerificarRecomporValorGT");
    // The handler starts from the stored total; leaving it unchanged to the cent means that it
    // declines to rebuild.
    double v = guardado;
    VerificarRecomporValorGT(NumeroSerie, v);
    if (Iguais2Casas(v, guardado)) return -2;
    GravarLog("    Recompondo");
    // This looks the printer up again and may reload the list, so ecf must not be used after it.
    AtualizarValorGT(NumeroSerie, v);
    return 0;
  }
  if (!paf.RecompoeNumSerie || !VerificarRecomporNumSerie) return -1;
  GravarLog("  OnVerificarRecomporNumSerie");
  int cro = 0, cni = 0;
  VerificarRecomporNumSerie(NumeroSerie, ValorGT, cro, cni);
  // The handler accepts by setting a CRO above zero. The entry is created only after that, so a
  // refusal leaves the list untouched.
  if (cro <= 0) return -1;
  GravarLog("    Recompondo");
  TVURuAACECF* novo = fIdent.ECFsAutorizados().New();
  novo->NumeroSerie = NumeroSerie;
  novo->CRO = cro;
  novo->CNI = cni;
  novo->SetValorGT(ValorGT);
  novo->DtHrAtualizado = Now();
  SalvarArquivo();
  return 0;
}

void TVURuAAC::AtualizarValorGT(const std::string& NumeroSerie, double ValorGT) {
  TVURuAACECF* ecf = AchaECF(NumeroSerie);
  if (!ecf) {
    GravarLog("AtualizarGTECF - NumSerie: " + NumeroSerie + " - nao encontrado");
    throw EVURuAAC_NumSerieNaoEncontrado("Erro ao atualivar Valor do G.T.\n ECF: " + NumeroSerie + " não encontrado");
  }
  // An unchanged total, to the cent, ends here without rewriting the file.
  if (Iguais2Casas(ecf->GetValorGT(), ValorGT)) return;
  GravarLog("AtualizarGTECF - NumSerie: " + NumeroSerie + " - De:" + FormatFloat("###,###,##0.00", ecf->GetValorGT()) +
            " Para:" + FormatFloat("###,###,##0.00", ValorGT));
  ecf->SetValorGT(ValorGT);
  ecf->DtHrAtualizado = Now();
  TVURuAACECFs& l = fIdent.ECFsAutorizados();
  // With GravarTodosECFs off, the other printers are dropped from memory as well as from the file,
  // and only the updated one remains.
  if (!GravarTodosECFs && l.Count() > 1) {
    // Going backwards keeps the indices still to visit valid: with three entries and the second
    // one kept, it deletes 2 and then 0.
    for (int i = l.Count() - 1; i >= 0; --i)
      if (l[i] != ecf) l.Delete(i);
  }
  SalvarArquivo();
}

void TVURuAAC::AtualizarMD5(const std::string& AMD5) {
  GravarLog("AtualizarMD5 - De: " + fIdent.ArquivoListaAutenticados().GetMD5() + " Para: " + AMD5);
  VerificaReCarregarArquivo();
  // Compared after the reload, so the value may differ from the one just logged. An equal MD5 also
  // skips the executable's update below.
  if (AMD5 == fIdent.ArquivoListaAutenticados().GetMD5()) return;
  fIdent.ArquivoListaAutenticados().SetMD5(AMD5);
  TVURuECFArquivo& exe = fIdent.Paf().PrincipalExe();
  if (!exe.GetNome().empty()) {
    const TVURuECFArquivos& outros = fIdent.OutrosArquivos();
    for (int i = 0; i < outros.Count(); ++i)
      if (UpperCase(outros[i]->GetNome()) == UpperCase(exe.GetNome())) {
        exe.SetMD5(outros[i]->GetMD5());
        break;
      }
  }
  SalvarArquivo();
}
