/*
 * Runs card, cheque and service operations through a payment library bound at run time, and turns
 * its receipt files and logs into numbered response fields. A payment goes from CRT or CHQ to
 * IniciaFuncaoDPOS, which calls the library, backs up the approval and has MontarRespostaDPOS
 * build the answer; ProcessarRespostaPagamento then registers it as pending. It stays open in the
 * library until CNF confirms it or NCN closes it unconfirmed, while ADM operations print and close
 * at once. The path in fBackupAprovacao links the approval to its registration, so the two steps
 * must follow each other. Inicializar has to come first, because it binds the functions everything
 * else calls.
 */
#include "VURuTEFDCliDTEF.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "VURuPlataforma.h"
#include "VURuTEFD.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilBytes.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

// The library's exports, in binding order.
struct TVURuTEFDCliDTEF::Funcoes {
  using Id = int (*)(const char*);
  using Pagamento = int (*)(const char* Valor, const char* Documento, const char* Id);
  using Nada = int (*)();

  // Null means not yet bound, which is what CarregarDPOS tests. Binding goes through void**, so
  // the compiler cannot check these signatures against the library: a wrong one shows up only when
  // the function is called.
  int (*IdentificacaoAutomacaoComercial)(const char*, const char*, const char*) = nullptr;
  int (*TransacaoResgatePremio)(const char* Documento, const char* Id) = nullptr;
  int (*TransacaoRecargaCelular)(const char16_t*, const char16_t*, const char* Id) = nullptr;
  int (*TransacaoCheque)(const char*, const char*, const char*, const char*, const char*, const char*,
                         const char*) = nullptr;
  Pagamento TransacaoCartaoCredito = nullptr;
  Id ConfirmaCartaoCredito = nullptr;
  Pagamento TransacaoCartaoDebito = nullptr;
  Id ConfirmaCartaoDebito = nullptr;
  Pagamento TransacaoCartaoVoucher = nullptr;
  int (*TransacaoQRCode)(const char*, const char*, const char*, const char*) = nullptr;
  Id ConfirmaCartaoVoucher = nullptr;
  Pagamento TransacaoCartaoFrota = nullptr;
  Id ConfirmaCartaoFrota = nullptr;
  // Id is written by the library, hence no const; the caller supplies the buffer.
  int (*TransacaoCancelamentoPagamento)(char* Id) = nullptr;
  void* TransacaoPreAutorizacaoCartaoCredito = nullptr;
  Id TransacaoConsultaParcelas = nullptr;
  Id TransacaoResumoVendas = nullptr;
  Nada TransacaoReimpressaoCupom = nullptr;
  Id ConfirmaCartao = nullptr;
  Nada FinalizaTransacao = nullptr;
  int (*ObtemLogUltimaTransacao)(char* Log) = nullptr;
  Nada InicializaDPOS = nullptr;
  Nada FinalizaDPOS = nullptr;
  int (*TransacaoCancelamentoPagamentoCompleta)(char*, char*, char*, char*, char*) = nullptr;

  struct Entrada {
    const char* Nome;
    void** Ponteiro;
  };
  // The slots are plain data pointers of the same size as the function pointers.
  template <typename F>
  static void** Slot(F& f) {
    return reinterpret_cast<void**>(&f);
  }
  // The rows point into this object, so the table must not outlive it. A function added above
  // without a row here stays null and crashes at its first call.
  std::vector<Entrada> Tabela() {
    return {{"IdentificacaoAutomacaoComercial", Slot(IdentificacaoAutomacaoComercial)},
            {"TransacaoResgatePremio", Slot(TransacaoResgatePremio)},
            {"TransacaoRecargaCelular", Slot(TransacaoRecargaCelular)},
            {"TransacaoCheque", Slot(TransacaoCheque)},
            {"TransacaoCartaoCredito", Slot(TransacaoCartaoCredito)},
            {"ConfirmaCartaoCredito", Slot(ConfirmaCartaoCredito)},
            {"TransacaoCartaoDebito", Slot(TransacaoCartaoDebito)},
            {"ConfirmaCartaoDebito", Slot(ConfirmaCartaoDebito)},
            {"TransacaoCartaoVoucher", Slot(TransacaoCartaoVoucher)},
            {"TransacaoQRCode", Slot(TransacaoQRCode)},
            {"ConfirmaCartaoVoucher", Slot(ConfirmaCartaoVoucher)},
            {"TransacaoCartaoFrota", Slot(TransacaoCartaoFrota)},
            {"ConfirmaCartaoFrota", Slot(ConfirmaCartaoFrota)},
            {"TransacaoCancelamentoPagamento", Slot(TransacaoCancelamentoPagamento)},
            {"TransacaoPreAutorizacaoCartaoCredito", &TransacaoPreAutorizacaoCartaoCredito},
            {"TransacaoConsultaParcelas", Slot(TransacaoConsultaParcelas)},
            {"TransacaoResumoVendas", Slot(TransacaoResumoVendas)},
            {"TransacaoReimpressaoCupom", Slot(TransacaoReimpressaoCupom)},
            {"ConfirmaCartao", Slot(ConfirmaCartao)},
            {"FinalizaTransacao", Slot(FinalizaTransacao)},
            {"ObtemLogUltimaTransacao", Slot(ObtemLogUltimaTransacao)},
            {"InicializaDPOS", Slot(InicializaDPOS)},
            {"FinalizaDPOS", Slot(FinalizaDPOS)},
            {"TransacaoCancelamentoPagamentoCompleta", Slot(TransacaoCancelamentoPagamentoCompleta)}};
  }
};

namespace {

// Characters Inicio..Inicio+N-1 of the text (from 1), "" past its end.
std::string Trecho(const std::string& Texto, std::size_t Inicio, std::size_t N) {
  // Inicio is unsigned, so 0 wraps to the largest value, fails the test and gives "". Near the end
  // the piece is just shorter: Trecho("abcd", 3, 6) is "cd".
  return Inicio - 1 < Texto.size() ? Texto.substr(Inicio - 1, N) : std::string();
}

// Max bounds the scan, so a buffer filled to the brim without a terminator is not read past its
// end.
std::string TextoAteZero(const char* Buffer, std::size_t Max) {
  std::size_t n = 0;
  while (n < Max && Buffer[n] != '\0') ++n;
  return std::string(Buffer, n);
}

// The cast matters for accented bytes: as signed char they are negative, would compare below the
// blank and be cut off too.
std::string SemBrancosFinais(std::string s) {
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.pop_back();
  return s;
}

// A log's amount, cents in its twelve positions: digits only (blanks around
// them as the log pads), written back without its leading zeros; an
// EConvertError when they are anything else.
std::string NumeroDoLog(const std::string& Texto) {
  // For example "000000001050" becomes "1050", and twelve zeros become "0", the value
  // MontarRespostaDPOS compares with to leave the discount out.
  std::int64_t n = 0;
  if (!CentavosTEF(Trim(Texto), n))
    throw EConvertError("\"" + Trim(Texto) + "\" não é um valor do log do D-TEF");
  return std::to_string(n);
}

// Log is compared with positions 11 to 13 of the library's log; Codigo becomes the first two
// digits of field 100 and Descricao the whole of field 101.
struct Modalidade {
  const char* Log;
  const char* Codigo;
  const char* Descricao;
};
const Modalidade kModalidades[] = {{"CHQ", "00", "Cheque"},
                                   {"CDB", "01", "Cartão de Débito"},
                                   {"CCR", "02", "Cartão de Crédito"},
                                   {"CCV", "03", "Cartão tipo Voucher"},
                                   {"CEL", "04", "Recarga Celular"},
                                   {"QRC", "05", "QR Code"}};
// The starting choice in MontarRespostaDPOS, kept when the log's three letters match no row above.
const Modalidade kOutros = {"", "99", "Outros Cartões"};

// Gives the last two digits of field 100: a log with CCR and PD yields "0201". An unknown code
// gives "", leaving the field with the two digits of the kind alone.
std::string Financiamento(const std::string& F) {
  if (F == "AV") return "00";
  if (F == "PD") return "01";
  if (F == "PS") return "02";
  if (F == "PC") return "03";
  return {};
}

bool ExisteArquivo(const std::string& Nome) { return !Nome.empty() && ::access(Nome.c_str(), F_OK) == 0; }

std::string Agora(const char* Formato) { return FormatDateTime(Formato, Now()); }

}  // namespace

// ---- TVURuTEFDRespCliDTEF

void TVURuTEFDRespCliDTEF::GravaInformacao(int Identificacao, const AnsiString& Informacao) {
  // Escaping keeps control bytes and line breaks from splitting the stored line;
  // ConteudoToProperty reverses it when reading.
  Conteudo().GravaInformacao(Identificacao, 0, BytesParaTextoEscapado(Informacao));
}

// Rebuilds the properties from the stored lines. The total and the instalment count are reset
// first because the total is accumulated line by line: without the reset, a second call would add
// the same amounts again.
void TVURuTEFDRespCliDTEF::ConteudoToProperty() {
  ValorTotal = 0;
  QtdParcelas = 0;
  LimparIlegivel();
  ImagemComprovante1aVia().Clear();
  ImagemComprovante2aVia().Clear();
  TVURuTEFArquivo& c = Conteudo();
  for (int i = 0; i < c.Count(); ++i) {
    TVURuTEFLinha& l = c.Linha(i);
    const TVURuInformacao& v = l.Informacao();
    // The escapes stand for bytes of the station's code page.
    const std::string texto = BytesAnsiParaTexto(TextoEscapadoParaBytes(v.GetAsString()));
    switch (l.Identificacao()) {
      case 100: ModalidadePagto = texto; break;
      case 101: ModalidadePagtoExtenso = texto; break;
      case 102: ModalidadePagtoDescrita = texto; break;
      // Expects year, month, day, hour, minute and second run together: "20240315143005" is 15
      // March 2024, 14:30:05. If one part is missing or out of range, both dates stay 0 instead of
      // being half filled.
      case 105: {
        const std::string d = v.GetAsString();
        int a = 0, m = 0, dia = 0, h = 0, mi = 0, s = 0;
        TDateTime t = 0, data = 0, hora = 0;
        if (TryStrToInt(Trecho(d, 1, 4), a) && TryStrToInt(Trecho(d, 5, 2), m) && TryStrToInt(Trecho(d, 7, 2), dia) &&
            TryStrToInt(Trecho(d, 9, 2), h) && TryStrToInt(Trecho(d, 11, 2), mi) && TryStrToInt(Trecho(d, 13, 2), s) &&
            TryEncodeDate(a, m, dia, data) && TryEncodeTime(h, mi, s, 0, hora))
          t = data + hora;
        DataHoraTransacaoComprovante = t;
        DataHoraTransacaoHost = t;
        break;
      }
      case 120: Autenticacao = texto; break;
      case 121: ImagemComprovante1aVia().SetText(texto); break;
      case 122: ImagemComprovante2aVia().SetText(texto); break;
      // Named here so that they are skipped and do not fall to ProcessarTipoInterno in the default
      // case.
      case 123: case 124: break;
      case 125: NumeroRecargaCelular = texto; break;
      case 126: ValorRecargaCelular = TextoParaFloatPadrao(texto, 0); break;
      case 127: CodigoOperadoraCelular = texto; break;
      case 128: NomeOperadoraCelular = texto; break;
      case 130:
        // A withdrawal raises the total and a discount (135) lowers it: 20.00 and 5.00 move it by
        // 15.00, whichever line comes first.
        Saque = v.GetAsFloat();
        ValorTotal += Saque;
        break;
      case 131: Instituicao = texto; break;
      case 133: CodigoAutorizacaoTransacao = v.GetAsString(); break;
      case 134: NSU = v.GetAsString(); break;
      case 135:
        Desconto = v.GetAsFloat();
        ValorTotal -= Desconto;
        break;
      case 501: TipoPessoa = v.GetAsInteger() == 0 ? 'J' : 'F'; break;
      case 502: DocumentoPessoa = texto; break;
      case 505:
        // Each instalment has its lines (141, 142): a count past its two
        // digits or past the lines there is no count.
        if ((!texto.empty() && !ParcelasTEF(texto, QtdParcelas)) || QtdParcelas > c.Count()) {
          // Zero keeps the loop at the end from creating instalments out of a bad count, while the
          // mark records that the field could not be read. An empty field is not marked and just
          // leaves the count at 0.
          QtdParcelas = 0;
          MarcarIlegivel("campo 505 = \"" + texto + "\" não é uma quantidade de parcelas");
        }
        break;
      case 506: DataPreDatado = v.GetAsDate(); break;
      case 527: DataVencimento = v.GetAsDate(); break;
      case 613:
        CMC7 = texto;
        // Characters 21 to 26 of the CMC7 text; a shorter text gives a shorter or empty number.
        Cheque = Trecho(texto, 21, 6);
        break;
      case 626: Banco = texto; break;
      case 627: Agencia = texto; break;
      case 628: AgenciaDC = texto; break;
      case 629: Conta = texto; break;
      case 630: ContaDC = texto; break;
      default: ProcessarTipoInterno(l); break;
    }
  }
  // Built only after all lines are read, so field 505 may stand before or after the 141 and 142
  // lines it counts.
  Parcelas().Clear();
  for (int i = 1; i <= QtdParcelas; ++i) {
    auto* p = new TVURuTEFRespParcela();
    p->Vencimento = LeInformacao(141, i).GetAsDate();
    p->Valor = LeInformacao(142, i).GetAsFloat();
    Parcelas().Add(p);
  }
}

// ---- TVURuTEFDCliDTEF

TVURuTEFDCliDTEF::TVURuTEFDCliDTEF(TComponent* AOwner) : TVURuTEFDClass(AOwner), f(std::make_unique<Funcoes>()) {
  SetArqReq("");
  SetArqSTS("");
  SetArqTemp("");
  SetGPExeName("");
  // The qualified call goes to the base class, past this class's own SetArqResp, which would pass
  // the value through CaminhoTrocaTEF.
  TVURuTEFDClass::SetArqResp("");
  Name = "CliDTEF";
  auto* r = new TVURuTEFDRespCliDTEF();
  // Installs this class's response type, so that stored lines are interpreted by the
  // ConteudoToProperty above.
  TrocarResp(r);
  SetTipo(gpCliDTEF);
}

// Defaulted here and not in the header because unique_ptr needs the complete Funcoes type to
// destroy it.
TVURuTEFDCliDTEF::~TVURuTEFDCliDTEF() = default;

// IniciaFuncaoDPOS appends file names directly to this value, so any path separator must already
// be part of it.
void TVURuTEFDCliDTEF::SetArqResp(const std::string& Value) { fArqResp = CaminhoTrocaTEF(Value); }

void TVURuTEFDCliDTEF::CarregarDPOS() {
  for (const Funcoes::Entrada& e : f->Tabela()) {
    // Functions already bound are kept, so a call after a failure, or after DesInicializar, looks
    // up only what is still null.
    if (*e.Ponteiro) continue;
    if (!CarregarFuncaoDLL(CLIDTEF_BIBLIOTECA, e.Nome, *e.Ponteiro))
      throw EVURuTEFDErro(std::string("Erro ao carregar a função:") + e.Nome + " de: " + CLIDTEF_BIBLIOTECA);
  }
}

void TVURuTEFDCliDTEF::Inicializar() {
  if (Inicializado()) return;
  // Both events are required up front because later code calls them without testing whether they
  // are set.
  if (!OnExibeMenu) throw EVURuTEFDErro("Evento \"OnExibeMenu\" não programado");
  if (!OnObtemInformacao) throw EVURuTEFDErro("Evento \"OnObtemInformacao\" não programado");
  CarregarDPOS();
  f->InicializaDPOS();
  f->IdentificacaoAutomacaoComercial(Dono().Identificacao().NomeAplicacao().c_str(),
                                     Dono().Identificacao().VersaoAplicacao().c_str(), "11");
  // Must precede the check of pending transactions: settling one through CNF or NCN begins with
  // VerificaInicializado.
  MarcarInicializado(true);
  GravaLog(Name + " Inicializado CliDTEF");
  VerificarTransacoesPendentesClass(true);
}

void TVURuTEFDCliDTEF::DesInicializar() {
  // The pointer is null when the library was never bound, and then there is nothing to close. The
  // bindings themselves are kept, so a later Inicializar only starts the library again.
  if (f->FinalizaDPOS) f->FinalizaDPOS();
  MarcarInicializado(false);
  GravaLog(Name + " DesInicializado");
}

void TVURuTEFDCliDTEF::AtivarGP() { throw EVURuTEFDErro("CliDTEF não pode ser ativado localmente"); }

void TVURuTEFDCliDTEF::Gravar899(const std::string& Header, const std::string& Documento, double Valor,
                                 int Operacao) {
  TVURuTEFArquivo& c = Resp().Conteudo();
  c.GravaInformacao(899, 100, Header);
  c.GravaInformacao(899, 101, std::to_string(IDSeq));
  c.GravaInformacao(899, 102, Documento);
  // Stored in cents. Rounding comes before the cast because 0.29 * 100 is 28.999... in binary
  // floating point and the cast alone would give 28 instead of 29.
  c.GravaInformacao(899, 103, std::to_string(static_cast<std::int64_t>(ArredondarPara(Valor * 100, 0))));
  c.GravaInformacao(899, 104, std::to_string(Operacao));
  c.GravaInformacao(899, 130, "IMPRIMINDO...");
  Resp().TipoGP = gpCliDTEF;
}

// Returns 0 when the operation went through and -1 when the operator left the ADM menu; a refusal
// by the library is thrown. On return a payment is still open in the library, with its backup path
// in fBackupAprovacao, whereas the other operations have been closed here.
int TVURuTEFDCliDTEF::IniciaFuncaoDPOS(int Operacao, const std::string& Header, double Valor, std::string Documento) {
  if (AguardandoResposta()) throw EVURuTEFDErro("Requisição anterior não concluida");
  // The library's functions are bound at the start; none is called before it.
  VerificaInicializado();
  if (Header == "CRT") {
    // The -1 makes an event handler that sets nothing count as "no card type" and stop before the
    // library is called.
    int t = -1;
    OnObtemInformacao(t);
    if (t < 1) throw EVURuTEFDErro("Tipo de cartão não informado");
    Operacao = t;
  }
  if (Header == "ADM") {
    TStringList opcoes;
    const std::pair<const char*, int> menu[] = {{"Cancelamento", 6},       {"Consulta de Parcelas", 9},
                                                {"Reimpressão", 7},        {"Resumo das Vendas", 8},
                                                {"Resgate de Prêmios", 11}, {"Recarga de Celular", 12},
                                                {"Cancelamento via Qr Code", 14}};
    for (const auto& [nome, codigo] : menu) opcoes.Add(nome);
    int s = 0;
    bool voltar = true;
    while (voltar) {
      // Tested only when the handler asked for the menu again through voltar; 30 then ends the
      // operation before anything reaches the library.
      if (s == 30) return -1;
      voltar = false;
      s = -1;
      OnExibeMenu("Selecione a operação desejada", opcoes, s, voltar);
    }
    // The choice indexes menu directly, so opcoes must be filled in the same order: choice 2 is
    // "Reimpressão", code 7. A choice outside the list leaves Operacao as it was passed in.
    if (s >= 0 && s < opcoes.Count()) Operacao = menu[s].second;
  }

  // The library takes amounts in cents without a separator: 10.5 is formatted as 10.50, stripped
  // to "1050" and padded to "000000001050". Both comma and point are removed because the decimal
  // separator may be either.
  std::string A = FormatFloat("0.00", Valor);
  std::erase_if(A, [](char c) { return c == ',' || c == '.'; });
  // The list covers one operation: FinalizaTransacaoDPOS adds to it, and
  // ConfirmarEReimprimirTransacoesPendentes uses it to avoid confirming a document again.
  fDocumentosProcessados.clear();
  GravaLog("*** IniciaFuncaoDPOS. Modalidade: " + Header + " Valor: " + A + " Documento: " + Documento +
           " Data: " + Agora("yyyymmdd") + " Hora: " + Agora("hhnnss"));
  const std::string A12 = CompletarEsquerda(A, 12, U'0');
  const std::string D6 = CompletarEsquerda(Documento, 6, U'0');
  // The time of day serves as the id, so 14:30:05 gives "143005". The same text names the receipt
  // file and goes back to the library at confirmation.
  std::string ID = Agora("hhnnss");

  // Stays -1 when no case matches, so an unknown operation ends in the error below instead of
  // passing for a success.
  int R = -1;
  switch (Operacao) {
    case dtefCredito: R = f->TransacaoCartaoCredito(A12.c_str(), D6.c_str(), ID.c_str()); break;
    case dtefDebito: R = f->TransacaoCartaoDebito(A12.c_str(), D6.c_str(), ID.c_str()); break;
    case dtefVoucher: R = f->TransacaoCartaoVoucher(A12.c_str(), D6.c_str(), ID.c_str()); break;
    case dtefCheque:
      R = f->TransacaoCheque(A12.c_str(), D6.c_str(), ID.c_str(), "00", "000", "00000000", "000");
      break;
    case dtefCancelamento: {
      // Six characters of id plus a terminator, all zeroed. The id the library writes replaces the
      // time-based one, since the receipt file is looked up under it.
      char buf[7] = {};
      R = f->TransacaoCancelamentoPagamento(buf);
      ID = SemBrancosFinais(TextoAteZero(buf, 6));
      break;
    }
    case dtefReimpressao: R = f->TransacaoReimpressaoCupom(); break;
    case dtefResumoVendas: R = f->TransacaoResumoVendas(ID.c_str()); break;
    case dtefConsultaParcelas: R = f->TransacaoConsultaParcelas(ID.c_str()); break;
    case dtefFrota: R = f->TransacaoCartaoFrota(A12.c_str(), D6.c_str(), ID.c_str()); break;
    case dtefResgatePremio: R = f->TransacaoResgatePremio(D6.c_str(), ID.c_str()); break;
    case dtefRecargaCelular: R = f->TransacaoRecargaCelular(u"00", u"000000000", ID.c_str()); break;
    case dtefQRCode: R = f->TransacaoQRCode(A12.c_str(), D6.c_str(), ID.c_str(), ""); break;
    case dtefCancelamentoCompleto: {
      char b14[14] = {}, b8a[8] = {}, b8b[9] = {}, s3[3] = {'S'}, q3[3] = {'Q'};
      R = f->TransacaoCancelamentoPagamentoCompleta(b14, b8a, b8b, s3, q3);
      ID = TextoAteZero(b8b, 8);
      break;
    }
    default: break;
  }
  if (R != 0) throw EVURuTEFDErro("Retorno DTEF -> " + std::to_string(R));
  // Ends here: this operation has no receipt file to read and takes no sequence number.
  if (Operacao == dtefResgatePremio) return 0;

  Resp().Clear();
  ++IDSeq;
  if (Documento.empty()) Documento = std::to_string(IDSeq);
  const bool pagamento = Operacao == dtefCredito || Operacao == dtefDebito || Operacao == dtefVoucher ||
                         Operacao == dtefCheque || Operacao == dtefFrota || Operacao == dtefQRCode;
  const bool fechaNaHora = !pagamento;  // the printed operations close inside this call
  // Used on both the normal and the error path, so that an operation whose receipt cannot be read
  // or printed is still closed. For payments it does nothing, as CNF or NCN closes them later.
  auto fechar = [&] {
    if (!fechaNaHora) return;
    f->ConfirmaCartaoCredito(ID.c_str());
    f->FinalizaTransacao();
  };

  try {
    TStringList L;
    if (Operacao == dtefReimpressao || Operacao == dtefConsultaParcelas) {
      const std::string ultimo = fArqResp + "ULTIMO.PRN";
      // A missing file is not an error here: nothing is printed and the operation is closed as
      // usual.
      if (ExisteArquivo(ultimo)) {
        L.LoadFromFile(ultimo);
        // Deleted as soon as it is in memory, so a later reprint cannot pick up this old receipt.
        std::remove(ultimo.c_str());
        ImprimirComprovanteDPOS(L);
        ApagarArquivoTEF(Resp().ArqBackup());
      }
    } else if (!pagamento) {
      const std::string arquivo = fArqResp + ID + "." + NumeroTerminal;
      L.LoadFromFile(arquivo);
      ImprimirComprovanteDPOS(L);
      ApagarArquivoTEF(arquivo);
      ApagarArquivoTEF(Resp().ArqBackup());
    } else {
      // The approval is on record before anything else is read: the next start
      // settles this backup if the program dies before the payment is registered.
      Resp().Conteudo().GravaInformacao(134, 0, ID);
      Gravar899(Header, Documento, Valor, Operacao);
      fBackupAprovacao = CopiarRespostaAprovada();
      try {
        L.LoadFromFile(fArqResp + ID + "." + NumeroTerminal);
        MontarRespostaDPOS(ID, L);
      } catch (const std::exception& e) {
        // What the library approved cannot be read: undo it (closing without a
        // confirmation) rather than register a payment the program cannot
        // describe. The backup goes only when the undo was accepted.
        const std::string causa = e.what();
        GravaLog(Name + " resposta ilegível, desfazendo: " + causa);
        const int r = f->FinalizaTransacao();
        std::string backup;
        // Emptying the member keeps the next payment from writing over this transaction's backup.
        // If the undo is refused, the file itself stays on disk for the next start.
        backup.swap(fBackupAprovacao);
        if (r == 0) {
          std::remove(backup.c_str());
          Resp().Clear();
          throw EVURuTEFDErro("Não foi possível ler a resposta do D-TEF (" + causa +
                              ").\r\nA transação foi desfeita; nada foi cobrado.");
        }
        throw EVURuTEFDErro("Não foi possível ler a resposta do D-TEF (" + causa +
                            ") nem desfazer a transação.\r\nEla será resolvida ao reiniciar o TEF.");
      }
      TVURuTEFArquivo& c = Resp().Conteudo();
      // Clear also drops the 899 lines written with the bare approval, which is why Gravar899 runs
      // a second time.
      c.Clear();
      for (const std::string& linha : L) c.AdicionaLinha(linha);
      Gravar899(Header, Documento, Valor, Operacao);
      // The full answer replaces the bare approval in the same backup file.
      c.GravarArquivo(fBackupAprovacao, true);
      Resp().SetArqBackup(fBackupAprovacao);
    }
  } catch (...) {
    // A failure while closing is swallowed so that the caller gets the original error and not this
    // one.
    try {
      fechar();
    } catch (...) {
    }
    throw;
  }
  fechar();
  return 0;
}

// L comes in as the receipt's lines and goes out as "field = value" lines. It is replaced only at
// the very end, so an exception leaves the receipt untouched; IniciaFuncaoDPOS takes such an
// exception as an unreadable answer and undoes the payment.
void TVURuTEFDCliDTEF::MontarRespostaDPOS(const std::string& ID, TStringList& L) {
  TStringList via1, via2;
  bool primeira = true;
  for (const std::string& linha : L) {
    (primeira ? via1 : via2).Add(linha);
    // The line with this text still belongs to the first copy and everything after it to the
    // second. Without such a line the second copy is empty.
    if (primeira && linha.find("NSU D-TEF") != std::string::npos) primeira = false;
  }
  char buf[259] = {};
  f->ObtemLogUltimaTransacao(buf);
  const std::string LOG = SemBrancosFinais(TextoAteZero(buf, 258));
  // The buffer works both ways: its text on entry selects the extended log, which the library then
  // writes over it.
  char ext[259] = "LOGESTENDIDO";
  f->ObtemLogUltimaTransacao(ext);
  const std::string EXT = SemBrancosFinais(TextoAteZero(ext, 258));

  const Modalidade* k = &kOutros;
  for (const Modalidade& m : kModalidades)
    if (Trecho(LOG, 11, 3) == m.Log) k = &m;
  const std::string F = Financiamento(Trecho(LOG, 112, 2));
  // Joins a whole receipt into one escaped line, since each field must fit on a single line of the
  // backup.
  auto juntas = [](const TStringList& via) {
    std::string t;
    for (const std::string& l : via) t += l + "\r\n";
    return BytesParaTextoEscapado(TextoParaBytesAnsi(t));
  };

  TStringList r;
  auto linha = [&](const char* chave, const std::string& valor) { r.Add(std::string(chave) + " = " + valor); };
  // What the log holds goes in escaped, as the reader takes it: a line break in
  // it would be a line of its own in the backup, a field the library never set
  // (899-103, the amount asked, among them).
  auto doLog = [&](const char* chave, const std::string& bytes) { linha(chave, BytesParaTextoEscapado(bytes)); };
  linha("134-000", ID);
  linha("100-000", std::string(k->Codigo) + F);
  linha("101-000", k->Descricao);
  linha("102-000", "T.E.F.");
  // The log has the day first, from position 14, and field 105 needs the year first:
  // "15032024143005" becomes "20240315143005".
  doLog("105-000", Trecho(LOG, 18, 4) + Trecho(LOG, 16, 2) + Trecho(LOG, 14, 2) + Trecho(LOG, 22, 6));
  linha("121-000", juntas(via1));
  linha("122-000", juntas(via2));
  if (std::string(k->Codigo) == "04") {
    doLog("123-000", Trim(Trecho(LOG, 14, 8)));
    doLog("124-000", Trim(Trecho(LOG, 22, 6)));
    doLog("125-000", Trim(Trecho(LOG, 47, 12)));
    doLog("126-000", Trim(Trecho(LOG, 62, 12)));
    doLog("127-000", Trim(Trecho(LOG, 74, 5)));
    doLog("128-000", Trim(Trecho(LOG, 81, 40)));
  }
  if (std::string(k->Codigo) == "01") linha("130-000", NumeroDoLog(Trecho(LOG, 215, 12)));
  // The discount is read from the extended log and written only when it is not zero, while the
  // withdrawal above is written for every debit sale.
  const std::string desconto = NumeroDoLog(Trecho(EXT, 51, 12));
  if (desconto != "0") linha("135-000", desconto);
  L = r;
}

// Prints the receipt as a management report, repeating until it succeeds or the operator declines.
// Declining returns normally, so the caller goes on to delete the file and close the operation.
void TVURuTEFDCliDTEF::ImprimirComprovanteDPOS(const TStringList& L) {
  TVURuTEFD& d = Dono();
  CopiarResposta();
  bool impresso = false, aberto = false, repetir = false;
  auto inicio = std::chrono::steady_clock::now();
  d.BloquearMouseTeclado(true);
  try {
    while (!impresso) {
      try {
        if (repetir) {
          // Before another attempt, whatever the failed one left open is closed or cancelled
          // according to the printer's state. Anything but "L" afterwards counts as one more
          // failure and brings the question up again.
          const std::string e = d.EstadoECF();
          if (e == "C")
            d.ComandarECF(opeFechaVinculado);
          else if (e == "G" || e == "R")
            d.ComandarECF(opeFechaGerencial);
          else if (e == "P" || e == "V")
            d.ComandarECF(opeCancelaCupom);
          aberto = repetir = false;
          if (d.EstadoECF() != "L") throw EVURuTEFDECF("ECF não está LIVRE");
        }
        inicio = std::chrono::steady_clock::now();
        d.DoExibeMsg(opmExibirMsgOperador, "IMPRIMINDO...");
        if (!L.Text().empty()) {
          if (!aberto) {
            d.ComandarECF(opeAbreGerencial);
            aberto = true;
          }
          d.ECFImprimeVia(trGerencial, 1, L);
          impresso = true;
        }
        if (aberto) {
          d.ComandarECF(opeFechaGerencial);
          aberto = false;
        }
      } catch (const EVURuTEFDECF&) {
        // Also reached when the text was printed but closing the report failed; the receipt is
        // then printed again in full.
        impresso = false;
      }
      if (impresso) {
        // Keeps the message on screen for a minimum time, counted from the start of this attempt;
        // slower printing adds no wait.
        const auto limite = inicio + std::chrono::milliseconds(EsperaMinimaImpressaoMs);
        while (std::chrono::steady_clock::now() < limite)
          std::this_thread::sleep_for(std::chrono::milliseconds(d.EsperaSleep()));
      }
      d.DoExibeMsg(opmRemoverMsgOperador, "");
      if (!impresso) {
        if (d.DoExibeMsg(opmYesNo, "Impressora não responde\r\nDeseja imprimir novamente ?") != mrYes) break;
        repetir = true;
      }
    }
  } catch (...) {
    // Other errors leave through here, and without this the mouse and keyboard would stay blocked.
    d.BloquearMouseTeclado(false);
    throw;
  }
  d.BloquearMouseTeclado(false);
}

void TVURuTEFDCliDTEF::FinalizaTransacaoDPOS(const std::string& Rede, bool Confirma, const std::string& NSU,
                                            const std::string& Documento) {
  VerificaInicializado();
  fRespostas.Clear();
  int t = 0;
  OnObtemInformacao(t);
  // Every negative answer is folded into -1, the case that closes without confirming a card.
  if (t < 0) t = -1;
  fDocumentosProcessados += Documento + "|";
  GravaLog(std::string("*** FinalizaTransacaoDPOS. Confirma: ") + (Confirma ? "SIM" : "NAO") +
           " Documento: " + Documento + " Data: " + Agora("yyyymmdd") + " Hora: " + Agora("hhnnss"));
  // ADM passes "0" because its operation has already been closed: the call is logged and the
  // library left alone.
  if (Rede == "0") return;
  // A type without a case keeps -1, so neither of the two follow-ups below runs.
  int r = -1;
  switch (t) {
    case -1: r = f->FinalizaTransacao(); break;
    case 0: case 13: r = f->ConfirmaCartao(NSU.c_str()); break;
    case 1: r = f->ConfirmaCartaoCredito(NSU.c_str()); break;
    case 2: r = f->ConfirmaCartaoDebito(NSU.c_str()); break;
    case 3: r = f->ConfirmaCartaoVoucher(NSU.c_str()); break;
    case 10: r = f->ConfirmaCartaoFrota(NSU.c_str()); break;
    default: break;
  }
  if (r == 0 && Confirma) f->FinalizaTransacao();
  if (r == 11) {
    Dono().DoExibeMsg(opmOK, "Transação não efetuada.");
    NCN(Rede, NSU, "", 0, "");
  }
}

bool TVURuTEFDCliDTEF::ADM() {
  if (IniciaFuncaoDPOS(0, "ADM", 0, "0") != 0) return false;
  // Reached only after a completed operation; a menu left by the operator returned false above.
  FinalizaTransacaoDPOS("0", true, "", "");
  return true;
}

bool TVURuTEFDCliDTEF::CRT(double Valor, const std::string& IndiceFPG_ECF, const std::string& DocumentoVinculado,
                           int) {
  ValidarValorPagamento(Valor);
  // The result can be ignored: -1 comes only from the ADM menu, and failures are thrown.
  IniciaFuncaoDPOS(0, "CRT", Valor, DocumentoVinculado);
  ProcessarRespostaPagamento(IndiceFPG_ECF, Valor);
  return true;
}

bool TVURuTEFDCliDTEF::CHQ(double Valor, const std::string& IndiceFPG_ECF, const std::string& DocumentoVinculado,
                           const std::string&, char, const std::string&, TDateTime, const std::string&,
                           const std::string&, const std::string&, const std::string&, const std::string&,
                           const std::string&, const std::string&, const std::string&) {
  ValidarValorPagamento(Valor);
  // The bank, account and similar cheque details received here are not passed on; the library gets
  // fixed zeros in their place.
  IniciaFuncaoDPOS(dtefCheque, "CHQ", Valor, DocumentoVinculado);
  ProcessarRespostaPagamento(IndiceFPG_ECF, Valor);
  return true;
}

void TVURuTEFDCliDTEF::CNF(const std::string& Rede, const std::string& NSU, const std::string&,
                           const std::string& DocumentoVinculado) {
  int naoConfirmadas = 0;
  TVURuTEFDRespostasPendentes& p = Dono().RespostasPendentes();
  for (int i = 0; i < p.Count(); ++i)
    if (!p[i]->CNFEnviado()) ++naoConfirmadas;
  // Only the last confirmation closes the group: with three unconfirmed payments Confirma is
  // false, and it turns true once a single one is left.
  FinalizaTransacaoDPOS(Rede, naoConfirmadas < 2, NSU, DocumentoVinculado);
}

// Carries no identification to the library: it closes what is open without a confirmation,
// whatever arguments were given.
void TVURuTEFDCliDTEF::NCN(const std::string&, const std::string&, const std::string&, double, const std::string&) {
  VerificaInicializado();
  f->FinalizaTransacao();
}

bool TVURuTEFDCliDTEF::CNC() {
  Dono().DoExibeMsg(opmOK, kMensagemCancelarPeloMenu);
  return false;
}

bool TVURuTEFDCliDTEF::CNC(const std::string&, const std::string&, TDateTime, double, const std::string&) {
  return CNC();
}

bool TVURuTEFDCliDTEF::ProcessarRespostaPagamento(const std::string& IndiceFPG_ECF, double Valor) {
  TVURuTEFD& d = Dono();
  TVURuTEFDRespostasPendentes& pendentes = d.RespostasPendentes();
  Resp().SetIndiceFPG_ECF(IndiceFPG_ECF);
  std::string aprovacao;
  // Takes the path over and empties the member, so the backup belongs to this payment alone.
  aprovacao.swap(fBackupAprovacao);
  bool gravado = false;
  if (!aprovacao.empty()) try {
      Resp().Conteudo().GravarArquivo(aprovacao, true);
      Resp().SetArqBackup(aprovacao);
      gravado = true;
    } catch (const std::exception& e) {
      // Not thrown, because the payment is already approved; the block below makes a new backup
      // instead.
      GravaLog(Name + " backup da aprovação não regravado: " + e.what());
    }
  if (!gravado) {
    // A new backup, or the approval undone when none can be written; the bare
    // one of the approval goes once the whole one stands.
    CopiarRespostaAprovada();
    if (!aprovacao.empty()) std::remove(aprovacao.c_str());
  }
  // The pending list needs its own copy, since Resp() is cleared and refilled by the next
  // operation.
  auto* copia = new TVURuTEFDRespCliDTEF();
  copia->Assign(Resp());
  pendentes.Add(copia);
  ConferirValorAprovado(Valor);

  if (d.AutoEfetuarPagamento()) {
    bool ok = false;
    while (!ok) {
      try {
        d.ECFPagamento(IndiceFPG_ECF, Valor);
        // Reached only after the printer accepted the payment, so a retry does not subtract it
        // twice. Rounding to cents keeps floating point residue from leaving a balance that never
        // reaches zero.
        pendentes.SaldoAPagar = ArredondarPara(pendentes.SaldoAPagar - Valor, -2);
        copia->SetOrdemPagamento(pendentes.Count() + 1);
        ok = true;
      } catch (const EVURuTEFDECF&) {
        if (d.DoExibeMsg(opmYesNo, "Impressora não responde\r\nDeseja imprimir novamente ?") != mrYes) {
          // A failed cancellation of the coupon must not prevent the pending transactions from
          // being cancelled below.
          try {
            d.ComandarECF(opeCancelaCupom);
          } catch (...) {
          }
          break;
        }
      }
    }
    if (!ok) d.CancelarTransacoesPendentes();
  }
  // With several cards, the coupon is closed and the receipts printed only after the payment that
  // covers the remaining balance.
  if (pendentes.SaldoRestante() <= 0 && d.AutoFinalizarCupom()) {
    d.FinalizarCupom(false);
    d.ImprimirTransacoesPendentes();
  }
  return true;
}

void TVURuTEFDCliDTEF::ConfirmarEReimprimirTransacoesPendentes() {
  TStringList arquivos;
  ListarBackups(arquivos);
  const bool havia = arquivos.Count() > 0;
  std::string texto;
  for (const std::string& arquivo : arquivos) {
    if (!ExisteArquivo(arquivo)) continue;
    Resp().LeBackup(arquivo);
    try {
      // Documents already handled by FinalizaTransacaoDPOS are not confirmed again, but their
      // backup is still reported and removed.
      if (fDocumentosProcessados.find(Resp().DocumentoVinculado) == std::string::npos)
        CNF(Resp().Rede, Resp().NSU, "", "");
      if (!Resp().NSU.empty()) texto += "\r\nNSU: " + Resp().NSU;
      // Comes after the confirmation, so an error there leaves the file in place.
      std::remove(arquivo.c_str());
    } catch (...) {
      // Left for the next start, which settles every backup it finds.
    }
  }
  if (havia) Dono().DoExibeMsg(opmOK, "Transação TEF efetuada.\r\nFavor Re-Imprimir Ultimo Cupom " + texto);
}
