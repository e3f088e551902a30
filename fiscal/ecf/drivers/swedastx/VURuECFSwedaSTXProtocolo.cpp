/*
 * Builds the frames sent to the printer, judges the blocks that come back and turns the accepted
 * replies into text and numbers. A block runs from STX to the checksum byte after ETX, and both
 * the judging and the later splitting rely on that shape. While a reply is arriving, AvaliaBloco
 * works on the caller's buffer, removes what it rejects and says whether to keep, refuse or go on
 * waiting. Afterwards the extraction functions drop status blocks and headers from the stored
 * text. Nothing here remembers one call to the next: the sequence number and the failure count
 * belong to the caller.
 */
#include "VURuECFSwedaSTXProtocolo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include "VURuECFClass.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace swedastx {

std::uint8_t CalcCheckSum(const AnsiString& Bytes) {
  unsigned soma = 0;
  // The cast matters where char is signed: bytes above 127 would otherwise enter the sum as
  // negative numbers. The result is the sum modulo 256, so 200 + 100 gives 44.
  for (const char c : Bytes) soma += static_cast<std::uint8_t>(c);
  return static_cast<std::uint8_t>(soma & 0xFF);
}

AnsiString MontaComando(std::uint8_t& Seq, const AnsiString& cmd) {
  // An empty command yields no frame and leaves the sequence number unspent.
  if (cmd.empty()) return "";
  // Counts up to 254 and then returns to 43, so after the first wrap the sequence byte cannot be
  // equal to STX, ETX or ESC. The caller's variable is updated because AvaliaBloco needs the same
  // number to match the reply.
  Seq = Seq >= 254 ? 43 : static_cast<std::uint8_t>(Seq + 1);
  AnsiString q;
  q += STX;
  q += static_cast<char>(Seq);
  q += cmd;
  q += ETX;
  // Covers everything from STX through ETX, so it must be computed before its own byte is
  // appended.
  q += static_cast<char>(CalcCheckSum(q));
  return q;
}

// Codes that tell of work under way or ask the operator to act, rather than of a result.
// AvaliaBloco drops status blocks with these codes and keeps waiting; a code left out of the list
// would end the wait as if it were the outcome.
bool CodigoProgresso(int Codigo) {
  static const int kProgresso[] = {0,   40,  54,  74,  98,  99,  103, 104, 105, 109,
                                   127, 159, 172, 198, 200, 207, 217, 220, 228};
  return std::find(std::begin(kProgresso), std::end(kProgresso), Codigo) != std::end(kProgresso);
}

namespace {
// The codes up to 250 that the printer's manual explains, as ranges.
const std::vector<std::pair<int, int>> kConsulteManual = {
    {1, 1},     {26, 26},   {48, 49},   {51, 53},   {55, 57},   {63, 64},   {107, 108}, {143, 144},
    {167, 169}, {184, 184}, {192, 192}, {194, 194}, {211, 214}, {218, 218}, {222, 224}, {226, 227},
    {229, 229}, {231, 234}, {238, 240}};

// Built on first use and shared afterwards. A code must not be added here while it lies in one of
// the manual's ranges, because those are consulted first and its text would not be seen.
const std::map<int, const char*>& Textos() {
  static const std::map<int, const char*> t = {
      {2, "Documento já Cancelado"},
      {3, "Documento já foi Totalmente Pago"},
      {4, "Documento ainda não foi Totalmente Pago"},
      {5, "Documento já foi Totalizado"},
      {6, "Item Inválido"},
      {7, "Item Cancelado"},
      {8, "Total apurado igual a Zero"},
      {9, "Acréscimo já aplicado sobre este Item"},
      {10, "Não há Acréscimo sobre este Item"},
      {11, "Desconto já aplicado sobre este Item"},
      {12, "Não há Desconto sobre este Item"},
      {13, "Valor de Desconto superior ao Total do Item"},
      {14, "Acréscimo já aplicado em Subtotal"},
      {15, "Não há Acréscimo aplicado no Subtotal"},
      {16, "Desconto já aplicado em Subtotal"},
      {17, "Não há Desconto aplicado no Subtotal"},
      {18, "Valor de Desconto superior ao Total do Documento"},
      {19, "Meio de Pagamento não programado"},
      {20, "Atingido Limite de Itens por Cupom"},
      {21, "Alíquota de Imposto não programada"},
      {22, "Alteração de Estilo de Fonte não permitida nesse comando"},
      {23, "Erro na Sintaxe do Comando Enviado"},
      {25, "Informado Valor Nulo"},
      {27, "Data com formato inválido"},
      {28, "Hora com formato inválido"},
      {29, "Comando não reconhecido"},
      {30, "Tabela Cheia"},
      {31, "Faixa Informada é Inválida"},
      {32, "Tentativa de registro em um mesmo comprovante de operações não fiscais cadastradas com sinais distintos"},
      {33, "Informado Sinal Inválido"},
      {34, "Excedida capacidade de pagamento por meio de CCD"},
      {35, "Operação de TEF informada pelo comando de abertura do comprovante não encontrada"},
      {36, "Classificação do meio de pagamento inválida"},
      {37, "Título informado na abertura de Relatório Gerencial não encontrado"},
      {40, "Mensagem: Abertura do Movimento"},
      {41, "Denominação informada no Registro de Operação não fiscal não encontrada "},
      {42, "Valor total do Item excedido"},
      {43, "Valor do estorno excede a soma dos pagamentos registrados no meio indicado"},
      {44, "Valor efetivado é insuficiente para o pagamento!"},
      {50, "Campo de Descrição não informado"},
      {54, "Emitindo Leitura de Memória Fiscal, aguarde..."},
      {58, "Comando ou operação inválida!"},
      {59, "As operação de circulação de mercadoria e operações não fiscais na data atual já estão encerradas!"},
      {60, "É necessária a emissão do documento de Redução Z!"},
      {61, "O ECF está em Modo de Intervenção Técnica!"},
      {62, "O ECF está inativo!"},
      {67, "Permitida uma única reimpressão!"},
      {68, "Erro físico de gravação na memória fiscal!"},
      {74, "Ejetando folha solta..."},
      {80, "Esgotamento de Dispositivo: Memória Fiscal"},
      {87, "Leiaute de cheque não programado!"},
      {92, "Já emitida a 2ª via!"},
      {93, "Excede o limite de 24 parcelas!"},
      {94, "Informado número incorreto da parcela!"},
      {95, "Informado valor unitário inválido!"},
      {96, "Não foram estornados os Comprovantes de Crédito ou Débito emitidos!"},
      {98, "Processando..."},
      {99, "Confirme"},
      {103, "Inserir a frente para preenchimento!"},
      {104, "Inserir o verso para preenchimento!"},
      {105, "Inserir o cheque para preenchimento!"},
      {109, "Inserir cheque."},
      {110, "Resultado de leitura MICR-CMC7"},
      {111, "Resultado de leitura MICR-E13B"},
      {112, "Não foi detectado nenhum caracter!"},
      {113, "Um dos caracteres não foi reconhecido!"},
      {114, "As dimensões do cheque estão fora das especificações! "},
      {115, "Erro na impressora durante o processamento!"},
      {116, "A tampa foi aberta durante a leitura!"},
      {117, "Fonte inválida!"},
      {120, "Erro de gravação no dispositivo de memória de fita-detalhe!"},
      {121, "Erro mecânico na impressora!"},
      {122, "Erro na guilhotina!"},
      {123, "Erro recuperável!"},
      {124, "Tampa Aberta"},
      {125, "Sem Papel"},
      {126, "Avançando Papel"},
      {127, "Substituir Bobina"},
      {128, "Falha de comunicação com o mecanismo de impressão!"},
      {130, "Não emitida redução Z!"},
      {131, "Totalizador desabilitado!"},
      {132, "Esgotamento de Dispositivo: Memória de Fita-Detalhe"},
      {133, "O ECF está emitindo a Redução Z para entrada em Intervenção Técnica..."},
      {134, "Transmissão de leitura via porta de comunicação serial abortada"},
      {135, "Já emitido o Cupom Adicional!"},
      {136, "Indicado CDC Inválido"},
      {139, "A cabeça de impressão térmica está levantada!"},
      {140, "Status da cabeça de impressão térmica: Temperatura elevada!"},
      {141, "Status da cabeça de impressão térmica: Tensão inadequada!"},
      {142, "Informado código de barras Inválido!"},
      {148, "Quantidade inválida!"},
      {149, "Desconto sobre serviço desabilitado"},
      {151, "Divergência de relógio!"},
      {156, "Função MICR não disponível!"},
      {157, "Função de preenchimento de cheques não disponível!"},
      {159, "Preenchendo..."},
      {160, "Não há acréscimo ou desconto aplicado sobre o item"},
      {161, "Não há acréscimo ou desconto aplicado sobre o subtotal"},
      {162, "Não cancelado a operação de acréscimo aplicada sobre o item após o desconto"},
      {163, "Não cancelado a operação de desconto aplicada sobre o item após o acréscimo"},
      {164, "Não cancelado a operação de acréscimo aplicada sobre o subotal após o desconto"},
      {165, "Não cancelado a operação de desconto aplicada sobre o subotal após o acréscimo"},
      {166, "O mecanismo de impressão detectado não pertence a este modelo de ECF"},
      {170, "Código de barras não disponível!"},
      {171, "Erro MICR: Falha de acionamento do leitor!"},
      {172, "Mensagem: preenchimento de cheque concluído!"},
      {187, "Identificar-se!"},
      {193, "Falha de comunicação na transmissão das informações"},
      {195, "Enviar imagem"},
      {196, "Dimensões inválidas!"},
      {197, "Falha no envio da imagem!"},
      {198, "Processando...."},
      {200, "Efetuando leitura MICR..."},
      {201, "Preço unitário inválido!"},
      {202, "Já foi impressa a identificação do consumidor!"},
      {203, "Erro no formato do logotipo!"},
      {204, "Função de autenticação não disponível!"},
      {205, "Autenticação cancelada!"},
      {206, "Inserir documento!"},
      {207, "Autenticando..."},
      {208, "Limitado a 5 autenticações!"},
      {209, "Erro nos parâmetros do comando de repetição"},
      {215, "Centavos não habilitados!"},
      {216, "A data está avançada em mais de 30 dias em relação ao último documento emitido pelo ECF. Envie o "
            "comando de programação do relógio para verificação."},
      {217, "Preparando a impressão da fita-detalhe..."},
      {220, "Mensagem de progressão durante a emissão da Redução Z!"},
      {228, "Iniciando transmissão da leitura."},
      {243, "Redução não encontrada!"},
      {249, "Totalizadores de ISSQN desabilitados, Inscrição Municipal não programada!"},
      {250, "Totalizadores de ICMS desabilitados, CNPJ não programado!"},
  };
  return t;
}
}  // namespace

// The order decides: 0 has no text, -1 is our own code for an unreadable reply, then come codes
// above 250 and the manual's ranges, and last the table. Code 24 is in neither list and ends up as
// the call for technical assistance.
std::string DescricaoRetorno(int Codigo) {
  if (Codigo == 0) return "";
  if (Codigo == -1) return "Erro na Interpretação da Resposta do ECF";
  if (Codigo > 250) return "Consulte o manual";
  for (const auto& [de, ate] : kConsulteManual)
    if (Codigo >= de && Codigo <= ate) return "Consulte o manual";
  const auto it = Textos().find(Codigo);
  if (it != Textos().end()) return it->second;
  return "Chamar Assistência Técnica";
}

namespace {
// A block header's result code: "0 when not a number", as the protocol reads it.
int Numero(const AnsiString& Texto, int Padrao) {
  std::int32_t v = 0;
  return TryStrToInt(Texto, v) ? v : Padrao;
}
}  // namespace

// A field blank or beyond the section is 0; anything but digits is the
// unreadable reply (the kit's reader), never a value.
int Inteiro(const std::string& Texto) {
  const std::string t = Trim(Texto);
  return t.empty() ? 0 : static_cast<int>(vuruecf::Inteiro(t));
}

// Positions count from 1, as in the protocol's field tables; one outside the text reads as 0
// instead of failing.
std::uint8_t ByteEm(const AnsiString& Texto, int Posicao) {
  return Posicao >= 1 && static_cast<std::size_t>(Posicao) <= Texto.size()
             ? static_cast<std::uint8_t>(Texto[static_cast<std::size_t>(Posicao - 1)])
             : 0;
}

double ValorChave(const AnsiString& Texto, const std::string& Chave, bool ComSinal) {
  std::string k = Chave;
  // Keys are padded with blanks to five characters, so that "T1" does not match the beginning of
  // "T10".
  if (k.size() < 5) k.resize(5, ' ');
  const std::size_t p = Texto.find(k);
  // A missing key reads as 0, the same as a total that is really zero; the caller cannot tell them
  // apart.
  if (p == std::string::npos) return 0;
  // The field readers count from 1: a five-character key found at offset 10 puts the value at
  // position 16.
  const int inicio = static_cast<int>(p + k.size()) + 1;
  return ComSinal ? vuruecfcampos::CampoDinheiroComSinal(Texto, inicio, 18)
                  : vuruecfcampos::CampoDinheiro(Texto, inicio, 18);
}

// Judges the first block in Retorno. A result with Completo false means more bytes are needed. A
// rejected block is erased from Retorno so that the next call sees what follows it; an accepted
// one stays.
Bloco AvaliaBloco(AnsiString& Retorno, std::uint8_t Seq, int& FalhasRX) {
  Bloco b;
  if (Retorno.size() < 5) return b;
  const std::size_t stx = Retorno.find(STX);
  if (stx == std::string::npos) return b;
  // Noise ahead of STX is removed for good, which lets the positions below count from the start of
  // the block.
  Retorno.erase(0, stx);
  const std::size_t etx = Retorno.find(ETX);
  // Finding ETX is not enough; the checksum byte after it must have arrived too.
  if (etx == std::string::npos || etx + 1 >= Retorno.size()) return b;
  b.Completo = true;
  b.Texto = Retorno.substr(0, etx + 2);
  b.Seq = static_cast<std::uint8_t>(b.Texto.size() > 1 ? b.Texto[1] : 0);
  // Counting from 1, the header is STX, the sequence at 2, the task at 3 and 4, the type at 5 and
  // the code at 6 to 9.
  b.Tarefa = Campo(b.Texto, 3, 2);
  const AnsiString tipo = Campo(b.Texto, 5, 1);
  b.Tipo = tipo.empty() ? ' ' : tipo[0];
  b.Codigo = Numero(Campo(b.Texto, 6, 4), 0);

  bool aceito = true;
  // Status blocks of type "!" are exempt, as the printer sends them on its own account and not as
  // the answer to a numbered command.
  if (b.Seq != Seq && b.Tipo != '!') {
    aceito = false;
    b.Nota = "Sequencia diferente da enviada (" + std::to_string(Seq) + ")";
  }
  if (aceito && b.Tipo == '!') {
    // Progress messages are passed over and the wait goes on; any other status code counts as the
    // outcome, usually an error.
    aceito = !CodigoProgresso(b.Codigo);
    // 217 is also a progress code, so the block itself is dropped; the low-paper notice survives
    // only through this flag.
    if (b.Codigo == 217) b.PoucoPapel = true;
    b.Estado = true;
  }
  // Blocks already set aside are not verified, so a late or progress block with a bad checksum
  // costs no NAK.
  if (aceito) {
    const std::uint8_t chk = static_cast<std::uint8_t>(b.Texto.back());
    if (chk != CalcCheckSum(b.Texto.substr(0, b.Texto.size() - 1))) {
      // A bad block is answered with NAK, asking for it again. With the count starting at 0, four
      // failures are answered that way and the fifth raises the error.
      if (FalhasRX > 3)
        throw EVURuECFErro("Erro no digito Verificador da Resposta.\r\nFalha: " + std::to_string(FalhasRX));
      b.Nota = "Erro no CheckSum, NACK retornado";
      ++FalhasRX;
      b.Resposta = NAK;
      aceito = false;
    }
  }
  if (aceito) {
    // Decided before the type is looked at: a ">" data block is stored through this flag even
    // though it is turned down as a final answer below.
    b.Guardar = true;
    b.Guardado = Retorno;
  }
  if (b.Resposta == ACK) {
    // "-" announces the end of printing and stays accepted if it passed the checks so far.
    if (b.Tipo == '-') {
      b.FimImpressao = true;
    } else if (b.Tipo == '!') {
      if (aceito) b.Nota = "Bloco \"!\" considerado";
    } else {
      // Only "+" closes a command. Other types, data blocks among them, are taken off the buffer
      // and the caller goes on waiting.
      aceito = aceito && b.Tipo == '+';
    }
  }
  if (!aceito) {
    if (b.Tipo == '+' || b.Tipo == '-') b.Nota += " - Bloco removido:";
    Retorno.erase(0, b.Texto.size());
  }
  b.Aceito = aceito;
  return b;
}

namespace {
// Calls Cada for every block (STX to the byte after ETX) of Texto; what
// follows the last whole block is passed as one piece with Inteiro false.
template <class F>
void PorBloco(const AnsiString& Texto, F&& Cada) {
  std::size_t i = 0;
  while (i < Texto.size()) {
    const std::size_t etx = Texto.find(ETX, i);
    if (etx == std::string::npos) {
      Cada(Texto.substr(i), false);
      return;
    }
    // Steps over the checksum byte together with its block, so a checksum that happens to equal
    // ETX is not taken for the end of another. The limit covers a text that stops right at ETX.
    const std::size_t fim = std::min(etx + 2, Texto.size());
    Cada(Texto.substr(i, fim - i), true);
    i = fim;
  }
}
}  // namespace

AnsiString RemoveStatus(const AnsiString& Texto) {
  if (Texto.size() <= 4) return Texto;
  const std::size_t stx = Texto.find(STX);
  if (stx == std::string::npos) return "";
  AnsiString r;
  PorBloco(Texto.substr(stx), [&](const AnsiString& b, bool) {
    // Code 110 comes as a status block but carries the cheque reading that LeituraCMC7 looks for,
    // so it is kept.
    const bool status = Campo(b, 5, 1) == "!" && Numero(Campo(b, 6, 4), 0) != 110;
    if (!status) r += b;
  });
  return r;
}

AnsiString DescompactaRetorno(const AnsiString& Texto) {
  AnsiString r;
  r.reserve(Texto.size());
  for (std::size_t i = 0; i < Texto.size(); ++i) {
    const char c = Texto[i];
    // An ESC right after ETX is a checksum, not a repeat marker. One at the very start or end has
    // nothing to repeat or no count, and is copied as it is.
    if (c == ESC && !(i > 0 && Texto[i - 1] == ETX) && i + 1 < Texto.size() && !r.empty()) {
      // The count byte is offset by 31: "A", ESC, "%" (37) adds 6 copies and gives seven letters A
      // in all. A count byte of 31 or less adds none.
      const int n = static_cast<std::uint8_t>(Texto[i + 1]) - 31;
      const char repetido = r.back();
      // The marker adds its copies to the character already written.
      for (int k = 0; k < n; ++k) r += repetido;
      ++i;
      continue;
    }
    r += c;
  }
  return r;
}

AnsiString ExtraiRetornoLeituras(const AnsiString& Texto) {
  AnsiString r;
  PorBloco(Texto, [&](const AnsiString& b, bool Inteiro) {
    // Text readings travel in ">" blocks; the closing "+" and an unfinished tail hold none of it.
    if (!Inteiro || Campo(b, 5, 1) != ">") return;
    const std::size_t etx = b.find(ETX);
    // Skips six header bytes, where DadosDosBlocos skips nine, the result code included.
    if (etx > 6) r += b.substr(6, etx - 6);
  });
  // 0x97 is the long dash in the Windows code page these readings are requested in; it becomes a
  // plain hyphen.
  std::replace(r.begin(), r.end(), static_cast<char>(0x97), '-');
  return r;
}

AnsiString DadosDosBlocos(const AnsiString& Resposta) {
  AnsiString r;
  const std::size_t stx = Resposta.find(STX);
  if (stx == std::string::npos) return r;
  PorBloco(Resposta.substr(stx), [&](const AnsiString& b, bool Inteiro) {
    const std::string tipo = Campo(b, 5, 1);
    // Both data and closing blocks contribute here, because a section's content may come in
    // either. A block that does not begin with STX or is incomplete is left out.
    if (!Inteiro || b[0] != STX || (tipo != "+" && tipo != ">")) return;
    const std::size_t etx = b.find(ETX);
    if (etx > 9) r += b.substr(9, etx - 9);
  });
  return r;
}

AnsiString LimpaDadosSecao(const AnsiString& Dados) {
  AnsiString r = Dados;
  // Zero bytes become blanks instead of being removed, so the fixed positions of the fields do not
  // shift.
  std::replace(r.begin(), r.end(), '\0', ' ');
  const std::size_t etx = r.find(ETX);
  return etx == std::string::npos ? r : r.substr(0, etx);
}

AnsiString DadosReducao(const AnsiString& Resposta) {
  const AnsiString t = LimpaDadosSecao(DadosDosBlocos(Resposta));
  // The first seven characters go before the reduction's fields; a reply with no more than that
  // counts as empty.
  return t.size() > 7 ? t.substr(7) : AnsiString();
}

// Gives a fixed number of decimals, a comma and no thousands separator: 1234.5 with 2 decimals is
// "1234,50". If the C locale already writes a comma, the replacement changes nothing.
std::string FormataNumero(double Valor, int Decimais) {
  char b[64];
  std::snprintf(b, sizeof b, "%.*f", Decimais, Valor);
  std::string s = Trim(b);
  std::replace(s.begin(), s.end(), '.', ',');
  return s;
}

}  // namespace swedastx
