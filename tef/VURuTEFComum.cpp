/*
 * Reads, checks, holds and writes the text files exchanged with a payment manager, whose lines
 * look like 003-000 = 1234, and turns them into the properties of a payment answer.
 * TVURuTEFArquivo keeps the lines sorted and gives them out through one shared line object, so a
 * line or value obtained from it lasts only until the next one is asked for. In the text form of
 * the answer, raw lines are checked first, the accepted ones are stored, and ConteudoToProperty
 * then maps them. Setters of the component's own data also write it into lines of block 899, so
 * that a saved file can give it back. The pending lists add up answers and round the totals to
 * money.
 */
#include "VURuTEFComum.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"
#include "VURuDinheiro.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace {

// The blanks belong to the separator, so an equals sign without them is ordinary text.
constexpr std::string_view kSeparador = " = ";

// The lines' order and sameness: the whole text without regard to (ASCII) case.
int ComparaSemCaixa(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Compared as unsigned bytes, so accented characters sort after ASCII whether or not char is
    // signed.
    const unsigned char x = static_cast<unsigned char>(UpCase(a[i]));
    const unsigned char y = static_cast<unsigned char>(UpCase(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // When one text begins the other, the shorter comes first; only equal lengths make them the
  // same.
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool ComecaCom(std::string_view texto, std::string_view prefixo) {
  return texto.size() >= prefixo.size() && texto.compare(0, prefixo.size(), prefixo) == 0;
}

// The index of the first line that begins with `chave` + " = ", or -1.
int LinhaDaChave(const std::vector<std::string>& linhas, const std::string& chave) {
  // The separator is part of what is matched, so the key 029-01 doesn't find the line of 029-010.
  // Case counts here, unlike in the sorting.
  const std::string prefixo = chave + std::string(kSeparador);
  for (std::size_t i = 0; i < linhas.size(); ++i)
    if (ComecaCom(linhas[i], prefixo)) return static_cast<int>(i);
  return -1;
}

// Reads errno, so it must run before any other system call that could change it.
std::string ErroSistema() { return std::strerror(errno); }

}  // namespace

// Pads both numbers to three digits: 3 and 0 give 003-000, 29 and 12 give 029-012.
std::string ChaveTEF(int Identificacao, int Sequencia) {
  std::string id = std::to_string(Identificacao);
  if (id.size() < 3) id.insert(0, 3 - id.size(), '0');
  std::string seq = std::to_string(Sequencia);
  if (seq.size() < 3) seq.insert(0, 3 - seq.size(), '0');
  // The sequence is cut to three digits but the identification is not. Sequence 1000 would become
  // 100 and share the key of sequence 100, so callers must stay within 0 to 999.
  return id + "-" + seq.substr(0, 3);
}

// Stricter than TVURuTEFLinha, which makes numbers out of nearly any text: this accepts 003-000
// and refuses 3-0, 003-0000 and 0a3-000.
bool ChaveTEFExata(std::string_view Chave) {
  if (Chave.size() != 7 || Chave[3] != '-') return false;
  for (std::size_t i = 0; i < 7; ++i)
    if (i != 3 && (Chave[i] < '0' || Chave[i] > '9')) return false;
  return true;
}

// Maps a Windows path to a folder below the application's. C:\Dial\Req loses the drive, gets
// forward slashes, loses the leading one and ends as TEF/Dial/Req there. A path with neither drive
// nor backslash is only trimmed.
std::string CaminhoTrocaTEF(const std::string& Caminho) {
  std::string c = Trim(Caminho);
  // The cast is needed because isalpha is undefined for negative values, which accented characters
  // can be when char is signed.
  const bool unidade = c.size() >= 2 && c[1] == ':' && std::isalpha(static_cast<unsigned char>(c[0]));
  if (!unidade && c.find('\\') == std::string::npos) return c;
  if (unidade) c.erase(0, 2);
  std::replace(c.begin(), c.end(), '\\', '/');
  while (!c.empty() && c.front() == '/') c.erase(0, 1);
  return PastaAplicacao() + "TEF/" + c;
}

// ---- TVURuTEFLinha

std::string TVURuTEFLinha::GetLinha() const {
  // Without a stored text the line is composed from its parts. Identification 0 counts as unset
  // here, so a 000 line exists only as stored text.
  if (fLinha.empty() && fIdentificacao != 0)
    return ChaveTEF(fIdentificacao, fSequencia) + std::string(kSeparador) + fInformacao.GetAsString();
  return fLinha;
}

void TVURuTEFLinha::SetLinha(const std::string& Value) {
  if (Value == fLinha) return;
  fLinha = Value;
  // Searched with one blank after the text, so a line ending in " =" is a line
  // with an empty value.
  const std::string comBranco = Value + " ";
  // The first separator splits the line and later ones stay in the value: 030-000 = a = b has the
  // value a = b.
  const std::size_t p = comBranco.find(kSeparador);
  // Text without a separator is kept as the line, but its key, numbers and value are emptied so
  // that nothing of the previous line shows through.
  if (p == std::string::npos) {
    fChave.clear();
    fIdentificacao = 0;
    fSequencia = 0;
    fInformacao.SetAsString("");
    return;
  }
  // Passing through ANSI and back leaves only what a file written by GravarArquivo could return,
  // so a value reads the same before and after saving.
  fChave = BytesAnsiParaTexto(TextoParaBytesAnsi(Value.substr(0, p)));
  // For 027-000 = without a final blank, p is 7 and the text has 9 characters; 7 + 3 exceeds 9, so
  // the value is empty. Calling substr with that start would throw.
  const std::string valor = p + kSeparador.size() <= Value.size() ? Value.substr(p + kSeparador.size()) : std::string();
  fInformacao.SetAsString(BytesAnsiParaTexto(TextoParaBytesAnsi(valor)));
  // The "-" at position P (from 1); 4 when missing or before position 4.
  std::size_t traco = fChave.find('-');
  // P counts from 1. In 003-000 the dash gives P = 4, so the identification is the first 3
  // characters and the sequence starts at index 4. In 1000-001 P is 5, giving 1000 and 1.
  std::size_t P = traco == std::string::npos ? 4 : traco + 1;
  if (P < 4) P = 4;
  fIdentificacao = StrToIntDef(fChave.substr(0, std::min(P - 1, fChave.size())), 0);
  // At most three characters are read after the dash, and a key that ends there gives sequence 0.
  fSequencia = static_cast<std::int16_t>(StrToIntDef(P < fChave.size() ? fChave.substr(P, 3) : std::string(), 0));
}

std::string TVURuTEFLinha::Chave() const {
  if (!fLinha.empty()) return fChave;
  return fIdentificacao != 0 ? ChaveTEF(fIdentificacao, fSequencia) : std::string();
}

// ---- TVURuTEFArquivo

void TVURuTEFArquivo::AdicionaLinha(const std::string& Linha) {
  // The binary search relies on the lines already being in this order, so lines must enter through
  // here and not be appended.
  const auto it = std::lower_bound(fLinhas.begin(), fLinhas.end(), Linha,
                                   [](const std::string& a, const std::string& b) { return ComparaSemCaixa(a, b) < 0; });
  // Only a line equal as a whole, case aside, is dropped. Two lines with one key and different
  // values both stay; one line per key is ensured by GravaInformacao when writing and by Ler when
  // reading.
  if (it != fLinhas.end() && ComparaSemCaixa(*it, Linha) == 0) return;
  fLinhas.insert(it, Linha);
}

// Writes a temporary file and renames it over the target, so whoever opens the target finds the
// old content or the complete new one, not a part.
void TVURuTEFArquivo::GravarArquivo(const std::string& NomeArquivo, bool DoFlushToDisk) const {
  // Empty content does not replace a file that exists; it only creates an empty one where there is
  // none.
  if (fLinhas.empty() && access(NomeArquivo.c_str(), F_OK) == 0) return;
  std::string dados;
  for (const std::string& l : fLinhas) {
    // The lines are held as text and become ANSI bytes only here, with the CR LF ending of Windows
    // files.
    dados += TextoParaBytesAnsi(l);
    dados += "\r\n";
  }
  // Beside the file, so the rename never crosses a file system.
  const std::string temporario = NomeArquivo + ".tmp" + std::to_string(::getpid());
  // The process number in the name keeps two processes apart, and O_TRUNC empties a leftover of
  // the same name. A failure here leaves the target untouched.
  const int fd = ::open(temporario.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw EVURuTEFArquivo("Erro ao gravar o arquivo: " + NomeArquivo + " (" + ErroSistema() + ")");
  std::size_t escrito = 0;
  // write may take fewer bytes than offered, so the loop goes on from what was accepted until
  // nothing remains.
  while (escrito < dados.size()) {
    const ssize_t n = ::write(fd, dados.data() + escrito, dados.size() - escrito);
    if (n < 0) {
      // Interrupted by a signal before anything was written: the same piece is tried again.
      if (errno == EINTR) continue;
      // The message is taken first, since close and unlink may overwrite errno.
      const std::string erro = ErroSistema();
      ::close(fd);
      ::unlink(temporario.c_str());
      throw EVURuTEFArquivo("Erro ao gravar o arquivo: " + NomeArquivo + " (" + erro + ")");
    }
    escrito += static_cast<std::size_t>(n);
  }
  if ((DoFlushToDisk && ::fsync(fd) != 0) || ::close(fd) != 0) {
    const std::string erro = ErroSistema();
    ::unlink(temporario.c_str());
    throw EVURuTEFArquivo("Erro ao gravar o arquivo: " + NomeArquivo + " (" + erro + ")");
  }
  // Within one file system rename replaces the target in a single step. If it fails, the temporary
  // file is removed and the old target stays.
  if (::rename(temporario.c_str(), NomeArquivo.c_str()) != 0) {
    const std::string erro = ErroSistema();
    ::unlink(temporario.c_str());
    throw EVURuTEFArquivo("Erro ao gravar o arquivo: " + NomeArquivo + " (" + erro + ")");
  }
  if (DoFlushToDisk) {
    // The rename itself reaches the disk with the folder's entry.
    const std::size_t barra = NomeArquivo.rfind('/');
    // For /a/b.txt this is /a, for /b.txt the root, and for a bare b.txt the current folder.
    const std::string pasta = barra == std::string::npos ? "." : (barra == 0 ? "/" : NomeArquivo.substr(0, barra));
    const int dfd = ::open(pasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // By now the file is in place, so a folder that can't be opened or synchronised is not
    // reported as an error.
    if (dfd >= 0) {
      ::fsync(dfd);
      ::close(dfd);
    }
  }
}

// The object receives the lines sorted and without repeats, while LinhasLidas receives them in
// file order, repeats and blank lines included. Ler needs that second form to find duplicate keys
// and to name line positions.
void TVURuTEFArquivo::LeArquivo(const std::string& NomeArquivo, std::vector<std::string>* LinhasLidas) {
  Clear();
  if (LinhasLidas) LinhasLidas->clear();
  std::ifstream f(NomeArquivo, std::ios::binary);
  // The content was cleared before the file was opened, so after this exception the object is
  // empty and doesn't keep the earlier file.
  if (!f) throw EVURuTEFArquivo("Arquivo: " + NomeArquivo + " não encontrado");
  std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // A mark before bytes that are not UTF-8 is not believed: they are read as
  // ANSI, as the backup written from them (always ANSI) will be.
  const bool marca = bytes.rfind("\xEF\xBB\xBF", 0) == 0;
  // The mark goes in either case, or its three bytes would become part of the first key.
  if (marca) bytes.erase(0, 3);
  const std::string texto = marca && TextoUTF8Valido(bytes) ? bytes : BytesAnsiParaTexto(bytes);
  TStringList linhas;
  linhas.SetText(texto);
  for (const std::string& l : linhas) {
    AdicionaLinha(l);
    if (LinhasLidas) LinhasLidas->push_back(l);
  }
}

// Sets, replaces or removes a field. The old line has to be erased first because AdicionaLinha
// compares whole lines: with 899-001 = N stored, adding 899-001 = S alone would leave both. An
// empty Informacao leaves the field removed.
void TVURuTEFArquivo::GravaInformacao(const std::string& Chave, const std::string& Informacao) {
  const int i = LinhaDaChave(fLinhas, Chave);
  if (i >= 0) fLinhas.erase(fLinhas.begin() + i);
  if (!Informacao.empty()) AdicionaLinha(Chave + std::string(kSeparador) + Informacao);
}

void TVURuTEFArquivo::GravaInformacao(const std::string& Chave, const TVURuInformacao& Informacao) {
  GravaInformacao(Chave, Informacao.GetAsString());
}

void TVURuTEFArquivo::GravaInformacao(int Identificacao, int Sequencia, const std::string& Informacao) {
  GravaInformacao(ChaveTEF(Identificacao, Sequencia), Informacao);
}

void TVURuTEFArquivo::GravaInformacao(int Identificacao, int Sequencia, const TVURuInformacao& Informacao) {
  GravaInformacao(ChaveTEF(Identificacao, Sequencia), Informacao.GetAsString());
}

// The reference points to the object's single fLinha. The next LeLinha, LeInformacao or Linha
// overwrites it, so take the value out before asking for another.
TVURuTEFLinha& TVURuTEFArquivo::LeLinha(int Identificacao, int Sequencia) {
  const std::string chave = ChaveTEF(Identificacao, Sequencia);
  const int i = LinhaDaChave(fLinhas, chave);
  // A missing field: the key with an empty value, so its identification and
  // sequence are still known.
  fLinha.SetLinha(i >= 0 ? fLinhas[static_cast<std::size_t>(i)] : chave + " = ");
  return fLinha;
}

// A missing field reads as an empty value and not as an error, so loops can ask for a sequence
// that may not exist.
TVURuInformacao& TVURuTEFArquivo::LeInformacao(int Identificacao, int Sequencia) {
  return LeLinha(Identificacao, Sequencia).Informacao();
}

TVURuTEFLinha& TVURuTEFArquivo::Linha(int Index) {
  // at raises out_of_range for an index past the end; a negative one turns into a huge unsigned
  // number and raises too.
  fLinha.SetLinha(fLinhas.at(static_cast<std::size_t>(Index)));
  return fLinha;
}

// ---- Lists

void TVURuTEFRespParcelas::Assign(const TVURuTEFRespParcelas& Source) {
  // Source must be a different list, as this would empty it before it is copied.
  // TVURuTEFResp::Assign rules that case out at its start.
  Clear();
  // Elements are copied one by one, so the two lists share no object and either can be cleared
  // without touching the other.
  for (int i = 0; i < Source.Count(); ++i) Add(new TVURuTEFRespParcela(*Source[i]));
}

// Copies the items only; the two totals of the list are carried over by TVURuTEFResp::Assign.
void TVURuTEFRespListaCB::Assign(const TVURuTEFRespListaCB& Source) {
  Clear();
  for (int i = 0; i < Source.Count(); ++i) Add(new TVURuTEFRespCB(*Source[i]));
}

// ---- TVURuTEFResp

TVURuTEFResp::TVURuTEFResp() { LimpaPropriedades(); }

// The constructor runs this and not Clear, which TVURuTEFDResp extends with members that don't
// exist yet at that moment. A property added to the class needs a line here and one in Assign, or
// it survives into the next answer.
void TVURuTEFResp::LimpaPropriedades() {
  // Every property to its fresh value; the owned parts emptied in place.
  fConteudo.Clear();
  fParcelas.Clear();
  fCorrespBancarios.Clear();
  fCorrespBancarios.TotalTitulos = 0;
  fCorrespBancarios.TotalTitulosNaoPago = 0;
  fVia1.Clear();
  fVia2.Clear();
  fNFCeSAT.Clear();
  fCNFEnviado = false;
  fArqBackup.clear();
  Header.clear();
  ID = 0;
  DocumentoVinculado.clear();
  ValorTotal = ValorOriginal = Saque = Desconto = TaxaServico = 0;
  Moeda = 0;
  CMC7.clear();
  // A blank is also what the mapping stores when field 006 is empty.
  TipoPessoa = ' ';
  DocumentoPessoa.clear();
  DataCheque = 0;
  StatusTransacao.clear();
  Rede.clear();
  TipoTransacao = 0;
  NSU.clear();
  CodigoAutorizacaoTransacao.clear();
  NumeroLoteTransacao = 0;
  DataHoraTransacaoHost = DataHoraTransacaoLocal = 0;
  TipoParcelamento = 0;
  QtdParcelas = 0;
  DataHoraTransacaoComprovante = DataPreDatado = 0;
  NSUTransacaoCancelada.clear();
  DataHoraTransacaoCancelada = 0;
  Finalizacao.clear();
  QtdLinhasComprovante = 0;
  // Taking addresses resets the plain texts in one loop; a new text property can simply join the
  // list.
  for (std::string* s : {&TextoEspecialOperador, &TextoEspecialCliente, &Autenticacao, &Banco, &Agencia, &AgenciaDC,
                         &Conta, &ContaDC, &Cheque, &ChequeDC, &NomeAdministradora, &Instituicao,
                         &CodigoBandeiraPadrao, &BIN, &Trailer, &SerialPOS, &Estabelecimento, &ModalidadePagto,
                         &ModalidadePagtoDescrita, &ModalidadePagtoExtenso, &CodigoRedeAutorizada,
                         &CodigoOperadoraCelular, &NomeOperadoraCelular, &NumeroRecargaCelular, &QRCode,
                         &IdCarteiraDigital, &NomeCarteiraDigital, &CodigoPSP, &NSU_TEF, &ArqRespPendente})
    s->clear();
  IdPagamento = IdRespostaFiscal = 0;
  Confirmar = Debito = Credito = Digitado = ViaClienteReduzida = false;
  TipoOperacao = opOutras;
  ParceladoPor = parcNenhum;
  DataVencimento = DataEntradaCDC = 0;
  ValorEntradaCDC = ValorRecargaCelular = 0;
}

void TVURuTEFResp::Clear() { LimpaPropriedades(); }

void TVURuTEFResp::SetCNFEnviado(bool Value) {
  fCNFEnviado = Value;
  // Also written as 899-001, which ProcessarTipoInterno reads back. False is stored as N because
  // an empty value would remove the line.
  fConteudo.GravaInformacao(899, 1, Value ? "S" : "N");
}

void TVURuTEFResp::SetArqBackup(const std::string& Value) { fArqBackup = Trim(Value); }

void TVURuTEFResp::Assign(const TVURuTEFResp& Source) {
  // Without this, assigning an answer to itself would clear its lines before copying them.
  if (&Source == this) return;
  fConteudo.Clear();
  for (const std::string& l : Source.fConteudo.Conteudo()) fConteudo.AdicionaLinha(l);
  fParcelas.Assign(Source.fParcelas);
  fCorrespBancarios.Assign(Source.fCorrespBancarios);
  fCorrespBancarios.TotalTitulos = Source.fCorrespBancarios.TotalTitulos;
  fCorrespBancarios.TotalTitulosNaoPago = Source.fCorrespBancarios.TotalTitulosNaoPago;
  fVia1.SetText(Source.fVia1.Text());
  fVia2.SetText(Source.fVia2.Text());
  fNFCeSAT.Assign(Source.fNFCeSAT);
  fCNFEnviado = Source.fCNFEnviado;
  fArqBackup = Source.fArqBackup;
  Header = Source.Header;
  ID = Source.ID;
  DocumentoVinculado = Source.DocumentoVinculado;
  ValorTotal = Source.ValorTotal;
  ValorOriginal = Source.ValorOriginal;
  Saque = Source.Saque;
  Desconto = Source.Desconto;
  TaxaServico = Source.TaxaServico;
  Moeda = Source.Moeda;
  CMC7 = Source.CMC7;
  TipoPessoa = Source.TipoPessoa;
  DocumentoPessoa = Source.DocumentoPessoa;
  DataCheque = Source.DataCheque;
  StatusTransacao = Source.StatusTransacao;
  Rede = Source.Rede;
  TipoTransacao = Source.TipoTransacao;
  NSU = Source.NSU;
  CodigoAutorizacaoTransacao = Source.CodigoAutorizacaoTransacao;
  NumeroLoteTransacao = Source.NumeroLoteTransacao;
  DataHoraTransacaoHost = Source.DataHoraTransacaoHost;
  DataHoraTransacaoLocal = Source.DataHoraTransacaoLocal;
  TipoParcelamento = Source.TipoParcelamento;
  QtdParcelas = Source.QtdParcelas;
  DataHoraTransacaoComprovante = Source.DataHoraTransacaoComprovante;
  DataPreDatado = Source.DataPreDatado;
  NSUTransacaoCancelada = Source.NSUTransacaoCancelada;
  DataHoraTransacaoCancelada = Source.DataHoraTransacaoCancelada;
  Finalizacao = Source.Finalizacao;
  QtdLinhasComprovante = Source.QtdLinhasComprovante;
  TextoEspecialOperador = Source.TextoEspecialOperador;
  TextoEspecialCliente = Source.TextoEspecialCliente;
  Autenticacao = Source.Autenticacao;
  Banco = Source.Banco;
  Agencia = Source.Agencia;
  AgenciaDC = Source.AgenciaDC;
  Conta = Source.Conta;
  ContaDC = Source.ContaDC;
  Cheque = Source.Cheque;
  ChequeDC = Source.ChequeDC;
  NomeAdministradora = Source.NomeAdministradora;
  Instituicao = Source.Instituicao;
  CodigoBandeiraPadrao = Source.CodigoBandeiraPadrao;
  BIN = Source.BIN;
  Trailer = Source.Trailer;
  IdPagamento = Source.IdPagamento;
  IdRespostaFiscal = Source.IdRespostaFiscal;
  SerialPOS = Source.SerialPOS;
  Estabelecimento = Source.Estabelecimento;
  Confirmar = Source.Confirmar;
  Debito = Source.Debito;
  Credito = Source.Credito;
  TipoOperacao = Source.TipoOperacao;
  ParceladoPor = Source.ParceladoPor;
  Digitado = Source.Digitado;
  DataVencimento = Source.DataVencimento;
  ModalidadePagto = Source.ModalidadePagto;
  ModalidadePagtoDescrita = Source.ModalidadePagtoDescrita;
  ModalidadePagtoExtenso = Source.ModalidadePagtoExtenso;
  CodigoRedeAutorizada = Source.CodigoRedeAutorizada;
  ValorEntradaCDC = Source.ValorEntradaCDC;
  DataEntradaCDC = Source.DataEntradaCDC;
  CodigoOperadoraCelular = Source.CodigoOperadoraCelular;
  NomeOperadoraCelular = Source.NomeOperadoraCelular;
  NumeroRecargaCelular = Source.NumeroRecargaCelular;
  ValorRecargaCelular = Source.ValorRecargaCelular;
  QRCode = Source.QRCode;
  IdCarteiraDigital = Source.IdCarteiraDigital;
  NomeCarteiraDigital = Source.NomeCarteiraDigital;
  CodigoPSP = Source.CodigoPSP;
  NSU_TEF = Source.NSU_TEF;
  ArqRespPendente = Source.ArqRespPendente;
  ViaClienteReduzida = Source.ViaClienteReduzida;
  // Runs after the copies, so where the lines and a copied property speak of the same field the
  // lines decide.
  ConteudoToProperty();
}

void TVURuTEFResp::LeArquivo(const std::string& NomeArquivo) {
  // Clearing first keeps fields that the new file lacks from showing values of the previous
  // answer.
  Clear();
  fConteudo.LeArquivo(NomeArquivo);
  ConteudoToProperty();
}

// Reads the component's own block and ignores other identifications, so a mapping can pass it
// whatever it didn't handle itself.
void TVURuTEFResp::ProcessarTipoInterno(TVURuTEFLinha& ALinha) {
  if (ALinha.Identificacao() != 899) return;
  const TVURuInformacao& v = ALinha.Informacao();
  switch (ALinha.Sequencia()) {
    case 1: fCNFEnviado = UpperCase(v.GetAsString()) == "S"; break;
    case 100: Header = v.GetAsString(); break;
    case 101: ID = v.GetAsInteger(); break;
    case 102: DocumentoVinculado = v.GetAsString(); break;
    // Added, not assigned: the caller must start ValorTotal at 0 before mapping, or repeated
    // mappings would pile up.
    case 103: ValorTotal += v.GetAsFloat(); break;
    case 104: Rede = v.GetAsString(); break;
    case 500: IdPagamento = v.GetAsInteger(); break;
    case 501: IdRespostaFiscal = v.GetAsInteger(); break;
    case 502: SerialPOS = v.GetAsString(); break;
    case 503: Estabelecimento = v.GetAsString(); break;
    default: break;
  }
}

// ---- TVURuTEFDResp

void TVURuTEFDResp::Assign(const TVURuTEFResp& Source) {
  // The base goes first because its last step maps the lines again, which can reset fields of this
  // class; the source's values are then put back below.
  TVURuTEFResp::Assign(Source);
  // A source of the plain base type has none of these fields, and those of this object then keep
  // what they held.
  if (const auto* d = dynamic_cast<const TVURuTEFDResp*>(&Source)) {
    TipoGP = d->TipoGP;
    fIndiceFPG_ECF = d->fIndiceFPG_ECF;
    fOrdemPagamento = d->fOrdemPagamento;
    fValorInformado = d->fValorInformado;
  }
}

// Takes sequences 2 and 3 of block 899, written by the two setters below, and leaves the remaining
// ones to the base class.
void TVURuTEFDResp::ProcessarTipoInterno(TVURuTEFLinha& ALinha) {
  if (ALinha.Identificacao() == 899 && ALinha.Sequencia() == 2) {
    fIndiceFPG_ECF = ALinha.Informacao().GetAsString();
  } else if (ALinha.Identificacao() == 899 && ALinha.Sequencia() == 3) {
    fOrdemPagamento = ALinha.Informacao().GetAsInteger();
  } else {
    TVURuTEFResp::ProcessarTipoInterno(ALinha);
  }
}

void TVURuTEFDResp::Clear() {
  TVURuTEFResp::Clear();
  fIndiceFPG_ECF.clear();
  fOrdemPagamento = 0;
  fValorInformado = false;
  fIlegivel.clear();
}

// Takes out the cash withdrawn and adds the discount: 100.00 with 20.00 withdrawn and 5.00 of
// discount gives 85.00. Rounding removes the residue of double arithmetic.
double TVURuTEFDResp::ValorPagamento() const { return ArredondarDinheiro(ValorTotal - Saque + Desconto); }

// Answers whether the field holds a number, not which one, so an amount sent as 0 can be told from
// one that wasn't sent. Comma and dot are both passed as accepted separators.
bool ValorInformadoTEF(const TVURuInformacao& Informacao) {
  TNumeroDigitos n;
  return LerNumeroDigitos(Trim(Informacao.GetAsString()), ",.", n);
}

bool CentavosTEF(std::string_view Texto, std::int64_t& Centavos) {
  return LerInteiroDigitos(Texto, 12, Centavos);
}

bool ParcelasTEF(std::string_view Texto, int& Quantidade) {
  std::int64_t n = 0;
  // Read into a 64-bit local first, so Quantidade keeps the caller's value when the text is
  // refused.
  if (!LerInteiroDigitos(Texto, 2, n)) return false;
  Quantidade = static_cast<int>(n);
  return true;
}

void TVURuTEFDResp::SetIndiceFPG_ECF(const std::string& Value) {
  fIndiceFPG_ECF = Value;
  // An empty Value removes the 899-002 line instead of storing an empty one.
  Conteudo().GravaInformacao(899, 2, Value);
}

void TVURuTEFDResp::SetOrdemPagamento(int Value) {
  fOrdemPagamento = Value;
  // Explicit decimal text: an order of 0 is written, not dropped.
  Conteudo().GravaInformacao(899, 3, std::to_string(Value));
}

// ---- TVURuTEFDRespTXT

bool TVURuTEFDRespTXT::TransacaoAprovada() const {
  const std::string t = Trim(StatusTransacao);
  if (t.empty()) return false;
  int n = 0;
  // A numeric status approves only when it is zero, however many zeros are written, so 0 and 000
  // both pass.
  if (TryStrToInt(t, n) && n == 0) return true;
  // The one approved status that isn't a number, accepted in either case; a blank status was
  // already refused above.
  return UpperCase(t) == "P1";
}

// Takes at most one quote from each end, independently: "AB" gives AB and "AB gives AB as well. A
// text that is a single quote is empty after the first step, hence the second test for empty.
std::string RemoverAspas(std::string s) {
  if (!s.empty() && s.front() == '"') s.erase(0, 1);
  if (!s.empty() && s.back() == '"') s.pop_back();
  return s;
}

namespace {

std::string SemAspas(std::string s) { return RemoverAspas(std::move(s)); }

}  // namespace

namespace {

// A count read from its field: digits only, at most Maximo and no more than
// Linhas (each counted item has its own line), else the file is refused before
// anything is built from it.
int ContagemTEF(TVURuTEFLinha& Linha, int Maximo, int Linhas, const char* Nome) {
  const std::string t = Trim(Linha.Informacao().GetAsString());
  // An empty field counts as none and is not an error.
  if (t.empty()) return 0;
  std::int64_t n = -1;
  const bool digitos = LerInteiroDigitos(t, 9, n);
  // With a Maximo of 999, a receipt count of 40 in a content of 30 lines is refused. For the
  // instalment count the caller passes 99 twice, so only the range is tested there.
  if (!digitos || n > Maximo || n > Linhas)
    throw EVURuTEFArquivo("Resposta do TEF recusada: " + std::string(Nome) + " (" + Linha.Chave() + ") = " + t +
                          " não é uma quantidade válida");
  return static_cast<int>(n);
}

}  // namespace

// Accepts plain digits, or digits with a comma and one or two decimals. So 1234, 12,5 and 12,50
// pass, while an empty text, 12, with nothing after the comma, ,50 and 1.234,00 don't. A sign is
// refused too.
bool ValorCampoTEFValido(std::string_view Texto) {
  const std::string t = Trim(std::string(Texto));
  const std::size_t virgula = t.find(',');
  const std::size_t inteiros = virgula == std::string::npos ? t.size() : virgula;
  const std::size_t decimais = virgula == std::string::npos ? 0 : t.size() - virgula - 1;
  // Past 15 digits a double no longer holds every cent.
  if (inteiros == 0 || inteiros + decimais > 15) return false;
  if (virgula != std::string::npos && (decimais == 0 || decimais > 2)) return false;
  // Only the first comma is exempt from being a digit, so a second one fails here.
  for (std::size_t i = 0; i < t.size(); ++i)
    if (i != virgula && (t[i] < '0' || t[i] > '9')) return false;
  return true;
}

// Without a comma the digits are cents: 1234 is 12.34. Invalid or empty text gives 0, so a caller
// that must tell this from a real zero asks ValorCampoTEFValido as well.
double ValorCampoTEF(std::string_view Texto) {
  if (!ValorCampoTEFValido(Texto)) return 0;
  std::string t = Trim(std::string(Texto));
  const std::size_t virgula = t.find(',');
  if (virgula != std::string::npos) {
    // Reais and their decimals, made cents.
    t.append(2 - (t.size() - virgula - 1), '0');
    // 12,5 was padded to 12,50 and now becomes 1250, which the division turns into 12.50.
    t.erase(virgula, 1);
  }
  // At most 15 digits and one padding zero get here, well within 64 bits, so stoll can't overflow.
  return static_cast<double>(std::stoll(t)) / 100.0;
}

// Says which keys are fields and which hold an amount. The special cases must come before the
// general rule, because the range 0 to 40 includes 3, 10, 19 to 21 and 29.
TCampoTEF TVURuTEFDRespTXT::Campo(int Identificacao, int Sequencia) const {
  switch (Identificacao) {
    // Repeated fields, one line per item, so any sequence is valid.
    case 19: case 21: case 29: return TCampoTEF::Campo;
    case 20: return TCampoTEF::Valor;
    case 3: return Sequencia == 0 ? TCampoTEF::Valor : TCampoTEF::OutraSequencia;
    case 10: return Sequencia == 0 || Sequencia == 4 || Sequencia == 5 ? TCampoTEF::Campo : TCampoTEF::Desconhecido;
    case 300: return Sequencia == 1 || Sequencia == 2 ? TCampoTEF::Campo : TCampoTEF::Desconhecido;
    // The trailer is written 999-999.
    case 999: return TCampoTEF::Campo;
    default: break;
  }
  const bool unico = (Identificacao >= 0 && Identificacao <= 40) || Identificacao == 131 || Identificacao == 132 ||
                     Identificacao == 136 || (Identificacao >= 600 && Identificacao <= 603);
  if (!unico) return TCampoTEF::Desconhecido;
  // For fields that occur once, 004-000 is a field and 004-001 a wrong sequence, which makes Ler
  // refuse the file. An unknown key such as 500-000 is merely stored and left unmapped.
  return Sequencia == 0 ? TCampoTEF::Campo : TCampoTEF::OutraSequencia;
}

void TVURuTEFDRespTXT::LeArquivo(const std::string& NomeArquivo) { Ler(NomeArquivo, false); }

// Differs from LeArquivo in accepting block 899, which the component itself writes into its saved
// files.
void TVURuTEFDRespTXT::LeBackup(const std::string& NomeArquivo) { Ler(NomeArquivo, true); }

// Checks a whole file before anything is mapped. A refused line raises at once, leaving the
// properties cleared and the content holding just the lines accepted so far.
void TVURuTEFDRespTXT::Ler(const std::string& NomeArquivo, bool Backup) {
  Clear();
  std::vector<std::string> lidas;
  Conteudo().LeArquivo(NomeArquivo, &lidas);
  // The lines came in unchecked; the content is emptied and filled again below with those that
  // pass.
  Conteudo().Clear();
  std::vector<std::pair<std::string, int>> chaves;  // key, line number
  for (std::size_t i = 0; i < lidas.size(); ++i) {
    const std::string& l = lidas[i];
    const int numero = static_cast<int>(i) + 1;
    if (l.empty()) continue;
    const std::string chave = l.substr(0, 7);
    // A field is an exact key followed by the separator; with 9 characters the final blank may be
    // missing, as in 027-000 =. A line like 027-000=1 is not a field and is skipped with a
    // warning, not refused.
    const bool campo = ChaveTEFExata(chave) && (l.size() == 9 ? l.compare(7, 2, " =") == 0
                                                              : l.size() > 9 && l.compare(7, 3, " = ") == 0);
    if (!campo) {
      if (OnAviso) OnAviso("Arquivo " + NomeArquivo + ": linha " + std::to_string(numero) + " ignorada: " + l);
      continue;
    }
    // The mapping goes through the lines in turn, so with a repeated key the last in sort order
    // would silently win; the file is refused instead, naming both places.
    for (const auto& [outra, linha] : chaves)
      if (outra == chave)
        throw EVURuTEFArquivo("Arquivo: " + NomeArquivo + ": a chave " + chave + " aparece nas linhas " +
                              std::to_string(linha) + " e " + std::to_string(numero));
    chaves.emplace_back(chave, numero);
    // The key was checked to have three digits on each side, so neither conversion can fail.
    const int id = std::stoi(chave.substr(0, 3)), seq = std::stoi(chave.substr(4, 3));
    const std::string linha = "Resposta do TEF recusada: arquivo " + NomeArquivo + ", linha " +
                              std::to_string(numero) + ": " + l + ": ";
    // The component's own block says what was asked and what was confirmed: a
    // manager's answer must not set either.
    if (id == 899 && !Backup) throw EVURuTEFArquivo(linha + "campo da automação, não do gerenciador");
    // Campo doesn't know block 899 and would call it unknown; in a backup it is taken as a plain
    // field.
    const TCampoTEF forma = id == 899 ? TCampoTEF::Campo : Campo(id, seq);
    if (forma == TCampoTEF::OutraSequencia)
      throw EVURuTEFArquivo(linha + "o campo " + chave.substr(0, 3) + " tem só a sequência 000");
    if (forma == TCampoTEF::Valor) {
      // The value starts at index 10, after the 7 characters of the key and 3 of the separator.
      // min covers the 9-character line, whose value is empty.
      const std::string v = Trim(l.substr(std::min<std::size_t>(l.size(), 10)));
      // An empty amount is let through and is later mapped as not informed.
      if (!v.empty() && !ValorCampoTEFValido(v)) throw EVURuTEFArquivo(linha + "valor inválido");
    }
    Conteudo().AdicionaLinha(l);
  }
  ConteudoToProperty();
}

// Maps the stored lines onto the properties in one pass, then builds what depends on several of
// them: date with time, receipt copies, instalments and kind of operation. It may run more than
// once on the same content, so what it accumulates is reset first.
void TVURuTEFDRespTXT::ConteudoToProperty() {
  DataHoraTransacaoComprovante = 0;
  ImagemComprovante1aVia().Clear();
  ImagemComprovante2aVia().Clear();
  // The amount is what the lines say, every time they are mapped.
  ValorTotal = 0;
  SetValorInformado(false);
  TVURuTEFArquivo& c = Conteudo();
  bool temParcelas = false;
  // Date and time come in separate lines, 022 and 023, and are kept here until both have been
  // seen.
  TDateTime dataComprovante = 0, horaComprovante = 0;
  double valor = 0;
  for (int i = 0; i < c.Count(); ++i) {
    // This is the shared line object, so nothing inside the loop may ask the content for another
    // line while l or v is still in use.
    TVURuTEFLinha& l = c.Linha(i);
    // Only a key of the exact form is a field: "xyz" or "003-0000" must not
    // pass for 000 or 003; and a field only at its own sequence.
    if (!ChaveTEFExata(l.Chave())) continue;
    // Block 899 skips this test, since Campo would reject it as unknown.
    if (l.Identificacao() != 899) {
      const TCampoTEF campo = Campo(l.Identificacao(), l.Sequencia());
      if (campo == TCampoTEF::Desconhecido || campo == TCampoTEF::OutraSequencia) continue;
    }
    const TVURuInformacao& v = l.Informacao();
    switch (l.Identificacao()) {
      case 0: Header = v.GetAsString(); break;
      case 1: ID = v.GetAsInteger(); break;
      case 2: DocumentoVinculado = v.GetAsString(); break;
      case 3:
        valor = ValorCampoTEF(v.GetAsString());
        // A valid 0 is marked as informed and an empty amount isn't, although ValorTotal is 0 in
        // both cases.
        SetValorInformado(ValorCampoTEFValido(v.GetAsString()));
        break;
      case 4: Moeda = v.GetAsInteger(); break;
      case 5: CMC7 = v.GetAsString(); break;
      case 6: {
        const std::string s = v.GetAsString();
        TipoPessoa = s.empty() ? ' ' : s[0];
        break;
      }
      case 7: DocumentoPessoa = v.GetAsString(); break;
      case 8: DataCheque = v.GetAsDate(); break;
      case 9: StatusTransacao = v.GetAsString(); break;
      case 10:
        switch (l.Sequencia()) {
          case 0: Rede = v.GetAsString(); break;
          case 4: BIN = v.GetAsString(); break;
          case 5: NFCeSAT().UltimosQuatroDigitos = v.GetAsString(); break;
          default: break;
        }
        break;
      case 11: TipoTransacao = v.GetAsInteger(); break;
      case 12: NSU = v.GetAsString(); break;
      case 13: CodigoAutorizacaoTransacao = v.GetAsString(); break;
      case 14: NumeroLoteTransacao = v.GetAsInteger(); break;
      case 15: DataHoraTransacaoHost = v.GetAsTimeStamp(); break;
      case 16: DataHoraTransacaoLocal = v.GetAsTimeStamp(); break;
      case 17:
        TipoParcelamento = v.GetAsInteger();
        ParceladoPor = TipoParcelamento == 0 ? parcLoja : (TipoParcelamento == 1 ? parcADM : parcNenhum);
        break;
      case 18: QtdParcelas = ContagemTEF(l, 99, 99, "quantidade de parcelas"); break;
      // Only notes that instalment lines exist; they are read after the loop, when the count from
      // 018 is known.
      case 19: temParcelas = true; break;
      case 22: dataComprovante = v.GetAsDate(); break;
      case 23: horaComprovante = v.GetAsTime(); break;
      case 24: DataPreDatado = v.GetAsDate(); break;
      case 25: NSUTransacaoCancelada = v.GetAsString(); break;
      case 26: DataHoraTransacaoCancelada = v.GetAsTimeStamp(); break;
      case 27: Finalizacao = v.GetAsString(); break;
      // The limit of 999 is the highest sequence that three digits can hold.
      case 28: QtdLinhasComprovante = ContagemTEF(l, 999, c.Count(), "linhas do comprovante"); break;
      case 30: TextoEspecialOperador = v.GetAsString(); break;
      case 31: TextoEspecialCliente = v.GetAsString(); break;
      case 32: Autenticacao = v.GetAsString(); break;
      case 33: Banco = v.GetAsString(); break;
      case 34: Agencia = v.GetAsString(); break;
      case 35: AgenciaDC = v.GetAsString(); break;
      case 36: Conta = v.GetAsString(); break;
      case 37: ContaDC = v.GetAsString(); break;
      case 38: Cheque = v.GetAsString(); break;
      case 39: ChequeDC = v.GetAsString(); break;
      case 40: NomeAdministradora = v.GetAsString(); break;
      case 131: Instituicao = v.GetAsString(); break;
      case 132: CodigoBandeiraPadrao = v.GetAsString(); break;
      // Shares BIN with 010-004. The lines are sorted, so 136 comes later and wins when both are
      // there.
      case 136: BIN = v.GetAsString(); break;
      case 300:
        if (l.Sequencia() == 1) NFCeSAT().DataExpiracao = v.GetAsString();
        if (l.Sequencia() == 2) NFCeSAT().DonoCartao = v.GetAsString();
        break;
      case 600: NFCeSAT().CNPJCredenciadora = v.GetAsString(); break;
      case 601: NFCeSAT().Bandeira = v.GetAsString(); break;
      case 602: NFCeSAT().Autorizacao = v.GetAsString(); break;
      case 603: NFCeSAT().CodCredenciadora = v.GetAsString(); break;
      case 999: Trailer = v.GetAsString(); break;
      // Fields read after the loop, such as 020, 021 and 029, also end up here, and
      // ProcessarTipoInterno ignores them because they aren't block 899.
      default: ProcessarTipoInterno(l); break;
    }
  }
  // A TDateTime counts whole days with the time as a fraction, so the sum joins them: 18:00 adds
  // 0.75 to the day.
  DataHoraTransacaoComprovante = dataComprovante + horaComprovante;
  // The amount is the answer's own: the internal block's record of what was
  // asked (899-103) never adds to it.
  ValorTotal = valor;

  // The receipt: the first copy is lines 1..N as they are; the second copy
  // follows up to the first empty line, else it is the first one again.
  const int n = QtdLinhasComprovante;
  if (n > 0) {
    // Empty lines within the first N are kept, because they are part of the receipt's layout.
    for (int k = 1; k <= n; ++k) ImagemComprovante1aVia().Add(SemAspas(c.LeInformacao(29, k).GetAsString()));
    for (int k = n + 1;; ++k) {
      const std::string v = Trim(c.LeInformacao(29, k).GetAsString());
      if (v.empty()) break;
      ImagemComprovante2aVia().Add(SemAspas(v));
    }
    if (ImagemComprovante2aVia().Count() == 0) ImagemComprovante2aVia() = ImagemComprovante1aVia();
  }
  // An answer needs confirming exactly when it brought a receipt to print.
  Confirmar = QtdLinhasComprovante > 0;

  Parcelas().Clear();
  // Instalment lines (019 to 021) are counted by 018; without them 018 only
  // tells how many the network made.
  if (temParcelas && QtdParcelas > c.Count())
    throw EVURuTEFArquivo("Resposta do TEF recusada: quantidade de parcelas (018-000) = " +
                          std::to_string(QtdParcelas) + " não é uma quantidade válida");
  if (temParcelas) {
    // Instalment k is made of 019-k, 020-k and 021-k. Each value is taken out before the next
    // look-up replaces the shared line, and a part that is missing reads as empty.
    for (int k = 1; k <= QtdParcelas; ++k) {
      auto* p = new TVURuTEFRespParcela;
      p->Vencimento = c.LeInformacao(19, k).GetAsDate();
      p->Valor = ValorCampoTEF(c.LeInformacao(20, k).GetAsString());
      p->NSUParcela = c.LeInformacao(21, k).GetAsString();
      Parcelas().Add(p);
    }
  }

  const int t = TipoTransacao;
  // Type 23 is thus a debit paid at once and 11 a credit in instalments; a type outside both
  // ranges, such as 30, is neither and falls to opOutras below.
  Debito = (t >= 20 && t <= 25) || t == 40;
  Credito = t >= 10 && t <= 12;
  switch (t) {
    case 10: case 20: case 23: TipoOperacao = opAvista; break;
    case 11: case 12: case 22: TipoOperacao = opParcelado; break;
    case 21: case 24: case 25:
      TipoOperacao = opPreDatado;
      DataPreDatado = c.LeInformacao(24, 0).GetAsDate();
      break;
    // Comes after the loop, so for type 40 it overrides whatever ParceladoPor field 017 had set.
    case 40:
      TipoOperacao = opParcelado;
      ParceladoPor = parcADM;
      break;
    default: TipoOperacao = opOutras; break;
  }
}

// ---- Pending lists

double TVURuTEFRespostasPendentes::TotalPago() const {
  double s = 0;
  // The cash withdrawn is taken off and the discount is left out, as TotalDesconto reports it
  // separately.
  for (int i = 0; i < Count(); ++i) s += Objects(i)->ValorTotal - Objects(i)->Saque;
  return ArredondarDinheiro(s);
}

double TVURuTEFRespostasPendentes::TotalDesconto() const {
  double s = 0;
  for (int i = 0; i < Count(); ++i) s += Objects(i)->Desconto;
  // Returned with the sign turned: discounts of 3.00 and 2.00 give -5.00.
  return -ArredondarDinheiro(s);
}

double TVURuTEFDRespostasPendentes::SaldoRestante() const {
  double s = 0;
  for (int i = 0; i < Count(); ++i) {
    const auto* d = dynamic_cast<const TVURuTEFDResp*>(Objects(i));
    // Only answers whose payment order is still 0 reduce the balance. With 100.00 to pay and one
    // such answer of 60.00, 10.00 withdrawn and 5.00 of discount, 55.00 is taken off and 45.00
    // remains.
    if (d && d->OrdemPagamento() == 0) s += d->ValorTotal - d->Saque + d->Desconto;
  }
  return ArredondarDinheiro(SaldoAPagar - ArredondarDinheiro(s));
}
