// The emulated printer's memory text: the sections in their order, loading
// and saving with their events, the initial memory and the table upgrade, and
// the file replaced through a temporary one so a crash mid-write keeps the
// last memory.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <type_traits>

#include "VURuECFVirtual.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace {

const char* const kVariaveis = "Variaveis";

std::string Texto(double v) { return FloatToStr(v, FormatoECF()); }

double LeDouble(const TMemIniFile& Ini, const char* Chave, double Padrao) {
  double v;
  return TryStrToFloat(Ini.ReadString(kVariaveis, Chave, ""), v, FormatoECF()) ? v : Padrao;
}

// A new record appended to its table (the rate list numbers it as it goes in).
template <class Lista>
auto* Novo(Lista& l) {
  auto* r = new std::remove_pointer_t<decltype(l[0])>();
  l.Add(r);
  return r;
}

template <class Lista>
void GravaTabela(TMemIniFile& Ini, const char* Secao, const Lista* l) {
  if (!l) return;
  for (int i = 0; i < l->Count(); ++i) Ini.WriteString(Secao, InteiroComZeros(i, 2), (*l)[i]->GetAsString());
}

template <class Lista>
void LeTabela(const TMemIniFile& Ini, const char* Secao, Lista& l) {
  for (int i = 0; i <= 99; ++i) {
    const std::string k = InteiroComZeros(i, 2);
    if (!Ini.ValueExists(Secao, k)) break;
    Novo(l)->SetAsString(Ini.ReadString(Secao, k, ""));
  }
}

[[noreturn]] void ErroGravacao(const std::string& Nome, int Erro) {
  throw EFCreateError("Erro ao gravar o arquivo \"" + Nome + "\": " + std::strerror(Erro));
}

// Past this size the journal is folded into the memory at the next item.
constexpr std::size_t kTamanhoMaximoDiario = 256 * 1024;
const char kMemoriaDoDiario[] = "#memoria ";
const char kFimDoRegistro[] = "#fim";

// The file as the journal names it: device and inode, new at every whole write
// (the temporary file takes the memory's name); empty when there is none.
std::string IdentidadeArquivo(const std::string& Nome) {
  struct stat st {};
  if (::stat(Nome.c_str(), &st) != 0) return {};
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

bool EscreveTudo(int Fd, const std::string& Bytes) {
  std::size_t escrito = 0;
  while (escrito < Bytes.size()) {
    const ssize_t n = ::write(Fd, Bytes.data() + escrito, Bytes.size() - escrito);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    escrito += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

void TVURuECFVirtualClass::GravaArqINI() {
  GravaLog("GravaArqINI");
  if (fsNomeArqINI.empty()) fsNomeArqINI = NomeArqINIPadrao();
  TStringList conteudo;
  ClasstoINI(conteudo);
  bool tratado = false;
  if (QuandoGravarArqINI) QuandoGravarArqINI(conteudo, tratado);
  if (!tratado) GravaArquivoMemoria(conteudo);
  // The memory written holds everything the journal held.
  RemoveDiario();
}

void TVURuECFVirtualClass::LeArqINI() {
  GravaLog("LeArqINI");
  if (fsNomeArqINI.empty()) fsNomeArqINI = NomeArqINIPadrao();
  TStringList conteudo;
  bool tratado = false;
  if (QuandoLerArqINI) QuandoLerArqINI(conteudo, tratado);
  fsDiarioLido = false;
  if (!tratado) {
    LeArquivoMemoria(conteudo);
    fsDiarioLido = AplicaDiario(conteudo);
  }
  INItoClass(conteudo);
}

void TVURuECFVirtualClass::GravaVariaveis(TMemIniFile& ini) {
  const char* v = kVariaveis;
  ini.WriteInteger(v, "Estado", static_cast<int>(fpEstado));
  ini.WriteInteger(v, "NumCupom", fpNumCOO);
  ini.WriteInteger(v, "NumGNF", fpNumGNF);
  ini.WriteInteger(v, "NumGRG", fpNumGRG);
  ini.WriteInteger(v, "NumCDC", fpNumCDC);
  ini.WriteInteger(v, "NumCER", fpNumCER);
  ini.WriteString(v, "GrandeTotal", Texto(fpGrandeTotal));
  ini.WriteString(v, "VendaBruta", Texto(fpVendaBruta));
  ini.WriteInteger(v, "NumCCF", fpNumCCF);
  ini.WriteString(v, "DiaMovimento", DateToStr(fpDia));
  ini.WriteString(v, "HorarioVerao", fpVerao ? "1" : "0");
  ini.WriteInteger(v, "ReducoesZ", fpReducoesZ);
  ini.WriteInteger(v, "LeiturasX", fpLeiturasX);
  ini.WriteInteger(v, "COOInicial", fpCOOInicial);
  ini.WriteInteger(v, "COOFinal", fpCOOFinal);
  ini.WriteInteger(v, "CuponsCancelados", fpCuponsCancelados);
  ini.WriteString(v, "CuponsCanceladosTotal", Texto(fpCuponsCanceladosTotalICMS));
  ini.WriteString(v, "CuponsCanceladosTotalISSQN", Texto(fpCuponsCanceladosTotalISSQN));
  ini.WriteInteger(v, "CNFCancelados", fpCNFCancelados);
  ini.WriteString(v, "CNFCanceladosTotal", Texto(fpCNFCanceladosTotal));
  ini.WriteInteger(v, "CuponsCanceladosEmAberto", fpCuponsCanceladosEmAberto);
  ini.WriteString(v, "CuponsCanceladosEmAbertoTotal", Texto(fpCuponsCanceladosEmAbertoTotalICMS));
  ini.WriteString(v, "CuponsCanceladosEmAbertoTotalISSQN", Texto(fpCuponsCanceladosEmAbertoTotalISSQN));
  ini.WriteString(v, "TotalDescontos", Texto(fpTotalDescontosICMS));
  ini.WriteString(v, "TotalAcrescimos", Texto(fpTotalAcrescimosICMS));
  ini.WriteString(v, "TotalDescontosISSQN", Texto(fpTotalDescontosISSQN));
  ini.WriteString(v, "TotalAcrescimosISSQN", Texto(fpTotalAcrescimosISSQN));
  ini.WriteString(v, "Operador", Operador);
  ini.WriteString(v, "PAF", fpPAF);
}

void TVURuECFVirtualClass::ClasstoINI(TStringList& ConteudoINI) {
  GravaLog("ClasstoINI");
  TMemIniFile ini;
  ini.SetStrings(ConteudoINI);
  GravaVariaveis(ini);
  fpCupom->SaveToINI(ini);
  GravaTabela(ini, "Formas_Pagamento", ListaFormasPagamento());
  GravaTabela(ini, "Relatorios_Gerenciais", ListaRelatoriosGerenciais());
  GravaTabela(ini, "Comprovantes_nao_Fiscais", ListaComprovantesNaoFiscais());
  GravaTabela(ini, "Aliquotas", ListaAliquotas());
  ini.GetStrings(ConteudoINI);
}

void TVURuECFVirtualClass::INItoClass(TStringList& ConteudoINI) {
  GravaLog("INItoClass");
  TMemIniFile ini;
  ini.SetStrings(ConteudoINI);
  const char* v = kVariaveis;
  const int estado = ini.ReadInteger(v, "Estado", static_cast<int>(fpEstado));
  if (estado >= estNaoInicializada && estado <= estNaoFiscal) fpEstado = static_cast<TVURuECFEstado>(estado);
  fpNumCOO = ini.ReadInteger(v, "NumCupom", fpNumCOO);
  fpNumGNF = ini.ReadInteger(v, "NumGNF", fpNumGNF);
  fpNumGRG = ini.ReadInteger(v, "NumGRG", fpNumGRG);
  fpNumCDC = ini.ReadInteger(v, "NumCDC", fpNumCDC);
  fpNumCER = ini.ReadInteger(v, "NumCER", fpNumCER);
  fpGrandeTotal = LeDouble(ini, "GrandeTotal", fpGrandeTotal);
  fpVendaBruta = LeDouble(ini, "VendaBruta", fpVendaBruta);
  fpNumCCF = ini.ReadInteger(v, "NumCCF", fpNumCCF);
  TDateTime dia;
  if (TryStrToDate(ini.ReadString(v, "DiaMovimento", ""), dia)) fpDia = DateOf(dia);
  fpVerao = ini.ReadBool(v, "HorarioVerao", fpVerao);
  fpReducoesZ = ini.ReadInteger(v, "ReducoesZ", fpReducoesZ);
  fpLeiturasX = ini.ReadInteger(v, "LeiturasX", fpLeiturasX);
  fpCOOInicial = ini.ReadInteger(v, "COOInicial", fpCOOInicial);
  fpCOOFinal = ini.ReadInteger(v, "COOFinal", fpCOOFinal);
  fpCuponsCancelados = ini.ReadInteger(v, "CuponsCancelados", fpCuponsCancelados);
  fpCuponsCanceladosTotalICMS = LeDouble(ini, "CuponsCanceladosTotal", fpCuponsCanceladosTotalICMS);
  fpCuponsCanceladosTotalISSQN = LeDouble(ini, "CuponsCanceladosTotalISSQN", fpCuponsCanceladosTotalISSQN);
  fpCNFCancelados = ini.ReadInteger(v, "CNFCancelados", fpCNFCancelados);
  fpCNFCanceladosTotal = LeDouble(ini, "CNFCanceladosTotal", fpCNFCanceladosTotal);
  fpCuponsCanceladosEmAberto = ini.ReadInteger(v, "CuponsCanceladosEmAberto", fpCuponsCanceladosEmAberto);
  fpCuponsCanceladosEmAbertoTotalICMS =
      LeDouble(ini, "CuponsCanceladosEmAbertoTotal", fpCuponsCanceladosEmAbertoTotalICMS);
  fpCuponsCanceladosEmAbertoTotalISSQN =
      LeDouble(ini, "CuponsCanceladosEmAbertoTotalISSQN", fpCuponsCanceladosEmAbertoTotalISSQN);
  fpTotalDescontosICMS = LeDouble(ini, "TotalDescontos", fpTotalDescontosICMS);
  fpTotalAcrescimosICMS = LeDouble(ini, "TotalAcrescimos", fpTotalAcrescimosICMS);
  fpTotalDescontosISSQN = LeDouble(ini, "TotalDescontosISSQN", fpTotalDescontosISSQN);
  fpTotalAcrescimosISSQN = LeDouble(ini, "TotalAcrescimosISSQN", fpTotalAcrescimosISSQN);
  Operador = ini.ReadString(v, "Operador", Operador);
  fpPAF = ini.ReadString(v, "PAF", fpPAF);

  TVURuECFClass::CarregaAliquotas();
  LeTabela(ini, "Aliquotas", *fpAliquotas);
  // A rate's sequence is its position: the coupon refers to rates by it.
  for (int i = 0; i < fpAliquotas->Count(); ++i) (*fpAliquotas)[i]->Sequencia = static_cast<std::uint8_t>(i + 1);
  TVURuECFClass::CarregaFormasPagamento();
  LeTabela(ini, "Formas_Pagamento", *fpFormasPagamentos);
  TVURuECFClass::CarregaRelatoriosGerenciais();
  LeTabela(ini, "Relatorios_Gerenciais", *fpRelatoriosGerenciais);
  TVURuECFClass::CarregaComprovantesNaoFiscais();
  LeTabela(ini, "Comprovantes_nao_Fiscais", *fpComprovantesNaoFiscais);
  fpCupom->LoadFromINI(ini);
}

void TVURuECFVirtualClass::LeArquivoMemoria(TStringList& ConteudoINI) {
  std::error_code ec;
  if (!std::filesystem::exists(fsNomeArqINI, ec)) CriarMemoriaInicial();
  ConteudoINI.LoadFromFile(fsNomeArqINI);
}

void TVURuECFVirtualClass::GravaArquivoMemoria(TStringList& ConteudoINI) {
  // The new memory goes to a temporary file beside the old one, reaches the
  // disk, and only then takes the old one's name: a crash at any point leaves
  // either the old memory or the new one, never half of one.
  TStringList copia(ConteudoINI);
  copia.LineBreak = "\r\n";
  const AnsiString bytes = TextoParaBytesAnsi(copia.Text());
  std::string temp = fsNomeArqINI + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) ErroGravacao(fsNomeArqINI, errno);
  auto falha = [&](int Erro) {
    ::close(fd);
    ::unlink(temp.c_str());
    ErroGravacao(fsNomeArqINI, Erro);
  };
  std::size_t escrito = 0;
  while (escrito < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + escrito, bytes.size() - escrito);
    if (n < 0) {
      if (errno == EINTR) continue;
      falha(errno);
    }
    escrito += static_cast<std::size_t>(n);
  }
  if (::fchmod(fd, 0644) != 0 || ::fsync(fd) != 0) falha(errno);
  if (::close(fd) != 0) {
    const int e = errno;
    ::unlink(temp.c_str());
    ErroGravacao(fsNomeArqINI, e);
  }
  if (std::rename(temp.c_str(), fsNomeArqINI.c_str()) != 0) {
    const int e = errno;
    ::unlink(temp.c_str());
    ErroGravacao(fsNomeArqINI, e);
  }
  // The rename itself reaches the disk with the folder.
  std::string pasta = std::filesystem::path(fsNomeArqINI).parent_path().string();
  if (pasta.empty()) pasta = ".";
  const int d = ::open(pasta.c_str(), O_RDONLY | O_DIRECTORY);
  if (d >= 0) {
    ::fsync(d);
    ::close(d);
  }
}

void TVURuECFVirtualClass::TabelaAliquotasPadrao() {
  TVURuECFClass::CarregaAliquotas();
  const char* indices[] = {"F1", "I1", "N1", "FS1", "IS1", "NS1"};
  for (int i = 0; i < 6; ++i) {
    TVURuECFAliquota* a = fpAliquotas->New();
    a->Indice = indices[i];
    a->Aliquota = 0;
    a->Total = 0;
    a->SetTipo(i < 3 ? 'T' : 'S');
    a->Sequencia = static_cast<std::uint8_t>(i + 1);
  }
}

void TVURuECFVirtualClass::FormasPagamentoPadrao() {
  TVURuECFClass::CarregaFormasPagamento();
  const char* forma[][2] = {{"00", "TROCO"}, {"01", "DINHEIRO"}};
  for (auto& f : forma) {
    TVURuECFFormaPagamento* p = fpFormasPagamentos->New();
    p->Indice = f[0];
    p->Descricao = f[1];
    p->PermiteVinculado = false;
  }
}

void TVURuECFVirtualClass::CriarMemoriaInicial() {
  GravaLog("CriarMemoriaInicial");
  if (fsNumSerie.empty()) {
    try {
      fsNumSerie = "VURU01NF" + FormatDateTime("ddmmyyhhnnss", Now()) + " ";
    } catch (const std::exception&) {
      // A serial is a nicety here; the memory is built without one.
    }
  }
  TabelaAliquotasPadrao();
  FormasPagamentoPadrao();
  TVURuECFClass::CarregaRelatoriosGerenciais();
  TVURuECFRelatorioGerencial* rg = Novo(*fpRelatoriosGerenciais);
  rg->Indice = "01";
  rg->Descricao = "DIVERSOS";
  TVURuECFClass::CarregaComprovantesNaoFiscais();
  const char* cnf[][2] = {{"01", "SANGRIA"}, {"02", "SUPRIMENTO"}};
  for (auto& c : cnf) {
    TVURuECFComprovanteNaoFiscal* n = Novo(*fpComprovantesNaoFiscais);
    n->Indice = c[0];
    n->Descricao = c[1];
  }
  GravaArqINI();
}

void TVURuECFVirtualClass::AjustaMemoria() {
  fpMFD = true;
  if (!fpAliquotas) TVURuECFClass::CarregaAliquotas();
  TVURuECFAliquotas& a = *fpAliquotas;
  if (a.Count() < 6 || a[3]->Indice != "FS1" || a[4]->Indice != "IS1" || a[5]->Indice != "NS1") {
    std::unique_ptr<TVURuECFAliquotas> antigas = std::move(fpAliquotas);
    TabelaAliquotasPadrao();
    for (int i = 0; i < std::min(3, antigas->Count()); ++i) (*fpAliquotas)[i]->Total = (*antigas)[i]->Total;
    for (int i = 3; i < antigas->Count(); ++i) {
      TVURuECFAliquota* n = fpAliquotas->New();
      n->Assign(*(*antigas)[i]);
      n->Sequencia = static_cast<std::uint8_t>(fpAliquotas->Count());
      n->Indice = InteiroComZeros(fpAliquotas->Count(), 2);
    }
    GravaArqINI();
  }
  if (!fpFormasPagamentos) TVURuECFClass::CarregaFormasPagamento();
  TVURuECFFormasPagamento& f = *fpFormasPagamentos;
  if (f.Count() < 2 || f[0]->Indice != "00") {
    std::unique_ptr<TVURuECFFormasPagamento> antigas = std::move(fpFormasPagamentos);
    FormasPagamentoPadrao();
    if (antigas->Count() > 0) (*fpFormasPagamentos)[1]->Total = (*antigas)[0]->Total;
    for (int i = 1; i < antigas->Count(); ++i) fpFormasPagamentos->New()->Assign(*(*antigas)[i]);
    GravaArqINI();
  }
}

// ---- The journal of the coupon's items ----

void TVURuECFVirtualClass::SetNomeArqINI(const std::string& Value) {
  FechaDiario();
  fsNomeArqINI = Value;
}

void TVURuECFVirtualClass::FechaDiario() {
  if (fsDiario >= 0) ::close(fsDiario);
  fsDiario = -1;
  fsTamanhoDiario = 0;
}

void TVURuECFVirtualClass::RemoveDiario() {
  FechaDiario();
  if (!fsNomeArqINI.empty()) ::unlink(NomeDiario().c_str());
  fsDiarioSemCorte.clear();
}

void TVURuECFVirtualClass::DeixaDiarioSemCorte() {
  // The journal keeps every item journaled before the failed one; what follows
  // their records is not read, and nothing more is appended after it (the
  // next item finds the journal there and writes the whole memory). The
  // memory is written whole at once, from the memory file and those records:
  // that drops the journal and the failed item's bytes with it. When that
  // fails too, the journal stays as it is for the next whole write, or for the
  // activation after a restart, which reads its whole records and drops a torn
  // last one.
  fsDiarioSemCorte = IdentidadeArquivo(NomeDiario());
  fsFimDoDiario = fsTamanhoDiario;
  FechaDiario();
  try {
    LeArqINI();
    GravaArqINI();
  } catch (const std::exception&) {
    // The sale's own failure is the one reported.
  }
}

void TVURuECFVirtualClass::GravaItemNoDiario(int Indice) {
  // A host that keeps the memory itself is handed the whole memory, as before.
  if (QuandoGravarArqINI || fsNomeArqINI.empty() || fsTamanhoDiario >= kTamanhoMaximoDiario) {
    GravaArqINI();
    return;
  }
  GravaLog("GravaItemNoDiario");
  TMemIniFile ini;
  GravaVariaveis(ini);
  GravaTabela(ini, "Aliquotas", ListaAliquotas());
  fpCupom->SaveItemToINI(ini, Indice);
  TStringList linhas;
  ini.GetStrings(linhas);
  linhas.Add(kFimDoRegistro);
  linhas.LineBreak = "\r\n";
  AnsiString bytes = TextoParaBytesAnsi(linhas.Text());
  const std::string memoria = IdentidadeArquivo(fsNomeArqINI);
  struct stat st {};
  // The memory or the journal replaced by another instance on the same file
  // (each then writes its whole memory, as before the journal), or no memory
  // on disk to follow: the whole memory.
  if (memoria.empty() ||
      (fsDiario >= 0 && (memoria != fsMemoriaDoDiario || ::fstat(fsDiario, &st) != 0 || st.st_nlink == 0))) {
    GravaArqINI();
    return;
  }
  if (fsDiario < 0) {
    fsDiario = ::open(NomeDiario().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fsDiario < 0) {
      if (errno != EEXIST) ErroGravacao(NomeDiario(), errno);
      GravaArqINI();
      return;
    }
    fsTamanhoDiario = 0;
    fsMemoriaDoDiario = memoria;
    fsDiarioSemCorte.clear();
    bytes = kMemoriaDoDiario + memoria + "\r\n" + bytes;
  }
  // A record that does not reach the disk whole is taken back, so the next one
  // follows a whole record.
  if (!EscreveTudo(fsDiario, bytes) || ::fdatasync(fsDiario) != 0) {
    const int e = errno;
    if (::ftruncate(fsDiario, static_cast<off_t>(fsTamanhoDiario)) != 0) DeixaDiarioSemCorte();
    ErroGravacao(NomeDiario(), e);
  }
  fsTamanhoDiario += bytes.size();
}

bool TVURuECFVirtualClass::AplicaDiario(TStringList& ConteudoINI) {
  std::error_code ec;
  if (!std::filesystem::exists(NomeDiario(), ec)) return false;
  TStringList diario;
  if (!fsDiarioSemCorte.empty() && fsDiarioSemCorte == IdentidadeArquivo(NomeDiario())) {
    std::ifstream in(NomeDiario(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() > fsFimDoDiario) bytes.resize(fsFimDoDiario);
    diario.SetText(BytesAnsiParaTexto(bytes));
  } else {
    diario.LoadFromFile(NomeDiario());
  }
  // A journal of an older memory (the whole memory written, then a kill before
  // the journal went) holds nothing the memory lacks.
  if (diario.Count() == 0 || diario[0] != kMemoriaDoDiario + IdentidadeArquivo(fsNomeArqINI)) return true;
  TMemIniFile memoria;
  memoria.SetStrings(ConteudoINI);
  TStringList registro;
  for (int i = 1; i < diario.Count(); ++i) {
    if (diario[i] != kFimDoRegistro) {
      registro.Add(diario[i]);
      continue;
    }
    TMemIniFile r;
    r.SetStrings(registro);
    TStringList secoes, chaves;
    r.ReadSections(secoes);
    for (int a = 0; a < secoes.Count(); ++a) {
      r.ReadSection(secoes[a], chaves);
      for (int b = 0; b < chaves.Count(); ++b)
        memoria.WriteString(secoes[a], chaves[b], r.ReadString(secoes[a], chaves[b], ""));
    }
    registro.Clear();
  }
  // Lines after the last end of record are a record a kill cut short.
  memoria.GetStrings(ConteudoINI);
  return true;
}
