#include "VURuECFBematechProtocolo.h"

#include "VURuECFKit.h"

namespace bematech {

namespace {

unsigned char B(char c) { return static_cast<unsigned char>(c); }

// The status texts as the printer's manual gives them, in table order.
const char* const kTextos[] = {
    "Número de parâmetros de CMD inválido",
    "Cupom aberto",
    "Comando inexistente",
    "Primeiro dado de CMD não foi ESC (27d)",
    "Impressora em erro",
    "Erro no relógio",
    "Pouco papel",
    "Fim de papel",
    "Comando não executado",
    "CGC/IE do proprietário não programados",
    "Cancelamento não permitido",
    "Capacidade de alíquotas programáveis lotada",
    "Alíquota não programada",
    "Erro na Memória RAM CMOS não volátil",
    "Memória fiscal lotada",
    "Tipo de parâmetro de CMD inválido",
    "Comando ok",
    "Comando inválido",
    "Erro desconhecido",
    "Número de parâmetro inválido",
    "Tipo de parâmetro inválido",
    "Todas alíquotas já programadas",
    "Totalizador não fiscal já programado",
    "Cupom fiscal aberto",
    "Cupom fiscal fechado",
    "ECF ocupado",
    "Impressora em erro",
    "Impressora sem papel",
    "Impressora com cabeça levantada",
    "Impressora off line",
    "Alíquota não programada",
    "Terminador de string faltando",
    "Acréscimo ou desconto maior que o total do cupom fiscal",
    "Cupom fiscal sem item vendido",
    "Comando não efetivado",
    "Sem espaço para novas formas de pagamento",
    "Forma de pagamento não programada",
    "Índice maior que número de forma de pagamento",
    "Formas de pagamento encerradas",
    "Cupom não totalizado",
    "Comando maior que 7f",
    "Cupom fiscal aberto e sem item",
    "Cancelamento não imediatamente após",
    "Cancelamento já efetuado",
    "Comprovante de crédito ou débito não permitido ou já emitido",
    "Meio de pagamento não permite tef",
    "Sem comprovante não fiscal aberto",
    "Comprovante de crédito ou débito já aberto",
    "Reimpressão não permitida",
    "Comprovante não fiscal já aberto",
    "Totalizador não fiscal não programado",
    "Cupom não fiscal sem item vendido",
    "Acréscimo e desconto maior que total cnf",
    "Meio de pagamento não indicado",
    "Meio de pagamento diferente do total de recebimento",
    "Não permitido mais de uma sangria ou suprimento",
    "Relatório já programado",
    "Relatório gerencial não programado",
    "Relatório gerencial não permitido",
    "Mfd não inicializada",
    "Mfd ausente",
    "Mfd sem número de série",
    "Mfd já inicializada",
    "Mfd lotada",
    "Cupom não fiscal aberto",
    "Memória fiscal desconectada",
    "Memória fiscal sem número de série da mfd",
    "Memória fiscal lotada",
    "Data inicial inválida",
    "Data final inválida",
    "Contador de redução z inicial inválido",
    "Contador de redução z final inválido",
    "Erro de alocação",
    "Dados do RTC incorretos",
    "Data anterior ao último documento emitido",
    "Fora de intervenção técnica",
    "Em intervenção técnica",
    "Erro na memória de trabalho",
    "Já houve movimento no dia",
    "Bloqueio por RZ",
    "Forma de pagamento aberta",
    "Aguardando primeiro proprietário",
    "Aguardando RZ",
    "Ecf ou loja igual a zero",
    "Cupom adicional não permitido",
    "Desconto maior que total vendido em ICMS",
    "Recebimento não fiscal nulo não permitido",
    "Acréscimo ou desconto maior que total não fiscal",
    "Memória fiscal lotada para novo cartucho",
    "Erro de gravação na MF",
    "Erro de gravação na MFD",
    "Dados do RTC anteriores ao último documento armazenado",
    "Memória fiscal sem espaço para gravar leituras da MFD",
    "Memória fiscal sem espaço para gravar versão do SB",
    "Descrição igual a default não permitido",
    "Extrapolado número de repetições permitidas",
    "Segunda via do comprovante de crédito ou débito não permitido",
    "Parcelamento fora da sequência",
    "Comprovante de crédito ou débito aberto",
    "Texto com sequência de ESC inválida",
    "Texto com sequência de ESC incompleta",
    "Venda com valor nulo",
    "Estorno de valor nulo",
    "Forma de pagamento diferente do total da sangria",
    "Redução não permitida em intervenção técnica",
    "Aguardando RZ para entrada em intervenção técnica",
    "Forma de pagamento com valor nulo não permitido",
    "Acréscimo e desconto maior que valor do item",
    "Autenticação não permitida",
    "Timeout na validação",
    "Comando não executado em impressora bilhete de passagem",
    "Comando não executado em impressora de Cupom Fiscal",
    "Cupom Não Fiscal fechado",
    "Parâmetro não ASCII em campo ASCII",
    "Parâmetro não ASCII num em campo ASCII num",
    "Tipo de transporte inválido",
    "Data e hora inválida",
    "Sem relatório gerencial",
    "Número do totalizador não fiscal inválido",
    "Parâmetro de acréscimo ou desconto inválido",
    "Acréscimo ou desconto em sangria ou suprimento não permitido",
    "Número do relatório gerencial inválido",
    "Forma de pagamento fonte não programada",
    "Forma de pagamento destino não programada",
    "Estorno maior que forma pagamento",
    "Caracter numérico na codificação GT não permitido",
    "Erro na inicialização da MF",
    "Nome do totalizador em branco não permitido",
    "Data e hora anteriores ao último doc armazenado",
    "Parâmetro de acréscimo ou desconto inválido",
    "Item anterior aos trezentos últimos",
    "Item não existe ou já cancelado",
    "Código com espaços não permitido",
    "Descrição sem caracter alfabético não permitido",
    "Acréscimo maior que valor do item",
    "Desconto maior que valor do item",
    "Desconto em iss não permitido",
    "Acréscimo em item já efetuado",
    "Desconto em item já efetuado",
    "Erro na Memória Fiscal chamar credenciado",
    "Aguardando gravação na Memória Fiscal",
    "Caracter repetido na codificação do GT",
    "Versão já gravada na memória fiscal",
    "Estouro de capacidade no cheque",
    "Timeout na leitura do cheque",
    "Mês inválido",
    "Coordenada inválida",
    "Sobreposição de texto",
    "Sobreposição de texto no valor",
    "Sobreposição de texto no extenso",
    "Sobreposição de texto no favorecido",
    "Sobreposição de texto na localidade",
    "Sobreposição de texto no opcional",
    "Sobreposição de texto no dia",
    "Sobreposição de texto no mês",
    "Sobreposição de texto no ano",
    "Usando MFD de outro ECF",
    "Primeiro dado diferente de ESC ou 1C",
    "Não permitido alterar sem intervenção técnica",
    "Dados da última RZ corrompidos",
    "Comando não permitido no modo inicialização",
    "Aguardando acerto de relógio",
    "MFD já inicializada para outra memória fiscal",
    "Aguardando acerto do relógio ou desbloqueio pelo teclado",
    "Valor forma de pagamento maior que máximo permitido",
    "Razão social em branco",
    "Nome de fantasia em branco",
    "Endereço em branco",
    "Estorno de CDC não permitido",
    "Dados do proprietário iguais ao atual",
    "Estorno de forma de pagamento não permitido",
    "Descrição forma de pagamento igual já programada",
    "Acerto de horário de verão só imediatamente após Redução Z",
    "Intervenção técnica não permitida MF reservada para Redução Z",
    "Senha CNPJ inválida",
    "Timeout na inicialização de nova MF",
    "Dados da MFD não encontrados",
    "Sangria ou Suprimento devem ser únicos no comprovante não fiscal",
    "Índice da forma de pagamento nulo não permitido",
    "UF de destino inválida",
    "Tipo de transporte incompatível com a UF de destino",
    "Descrição do primeiro item do Bilhete de passagem diferente de “TARIFA”",
    "Aguardando impressão de cheque ou autenticação",
    "Programação de CNPJ e IE preenchido com espaços em branco não permitido",
    "Número de impressões da fita detalhe nesta intervenção técnica esgotado",
    "Cupom fiscal já sub-totalizado",
    "Cupom não sub-totalizado",
    "Acréscimo em sub-total já efetuado",
    "Desconto em sub-total já efetuado",
    "Acréscimo com valor nulo não permitido",
    "Desconto com valor nulo não permitido",
    "Cancelamento de acréscimo ou desconto em sub-total não permitido",
    "Data inválida",
    "Valor do cheque nulo não permitido",
    "Valor do cheque inválido",
    "Cheque sem a informação da localidade não permitido",
    "Cancelamento de acréscimo em item não permitido",
    "Cancelamento de desconto em item não permitido",
    "Número máximo de itens atingido",
    "Número do item nulo não permitido",
    "Mais que duas alíquotas diferentes no Bilhete de Passagem não permitido",
    "Acréscimo ou Desconto em item não permitido",
    "Cancelamento de acréscimo ou desconto em item não permitido",
    "Clichê já impresso",
    "Texto opcional do cheque excedeu o máximo de linhas permitido",
    "Impressão automática no verso não disponível neste equipamento",
    "Timeout na inserção do cheque",
    "Overflow na capacidade de texto do comprovante de débito ou crédito",
    "Programação de espaços entre cupons menor que o mínimo permitido",
    "Equipamento não possui leitor de cheque",
    "Programação de alíquota com valor nulo não permitido",
    "Erro nao documentado",
    "Parâmetro Baud Rate inválido",
    "Configuração permitida somente pela porta do fisco",
    "Valor total do item excede 11 dígitos",
    "Programação da moeda com espaços em branco não permitido",
    "Casa decimais devem ser programadas com 2 ou 3",
    "Erro não documento",
    "Identificação do consumidor não permitido para sangria ou suprimento",
    "Casas decimais em quantidade maior que permitida",
    "Casas decimais do unitário maior que a permitida",
    "Posição reservada para ICMS",
    "Posição reservada para ISSQN",
    "Todas as alíquotas com a mesma vinculação não permitida",
    "Data de embarque anterior à data de emissão",
    "Alíquota para ISSQN não permitida sem inicialização da Inscrição Municipal",
    "Pacote do clichê gráfico fora da seqüência",
    "Espaço para armazenamento do clichê gráfico esgotado",
    "Clichê gráfico não disponível para confirmação",
    "CRC do clichê gráfico diferente do informado",
    "Intervalo inválido",
    "Usuário já programado",
    "Troca de MFD não danificada não permitida",
    "Detectada abertura do equipamento",
    "Cancelamento de Acréscimo/Desconto não permitido",
};
constexpr int kNumTextos = static_cast<int>(sizeof kTextos / sizeof kTextos[0]);
static_assert(kNumTextos == 235);

}  // namespace

AnsiString EmpacotaComando(const AnsiString& cmd, bool FS) {
  if (cmd.empty()) return "";
  AnsiString corpo = cmd;
  if (cmd[0] != ESC && cmd[0] != bematech::FS) corpo.insert(corpo.begin(), FS ? bematech::FS : ESC);
  const std::size_t n = corpo.size() + 2;
  unsigned soma = 0;
  for (char c : corpo) soma += B(c);
  AnsiString q;
  q += STX;
  q += static_cast<char>(n % 256);
  q += static_cast<char>((n / 256) % 256);
  q += corpo;
  q += static_cast<char>(soma % 256);
  q += static_cast<char>((soma / 256) % 256);
  return q;
}

bool QuadroCompleto(const AnsiString& Bytes) {
  if (Bytes.size() < 3 || Bytes[0] != STX) return false;
  const std::size_t n = B(Bytes[1]) + 256u * B(Bytes[2]);
  return Bytes.size() >= 3 + n;
}

AnsiString CorpoDoQuadro(const AnsiString& Bytes) {
  if (!QuadroCompleto(Bytes)) return "";
  const std::size_t n = B(Bytes[1]) + 256u * B(Bytes[2]);
  return n < 2 ? AnsiString() : Bytes.substr(3, n - 2);
}

TRespostaBematech DividirResposta(const AnsiString& R, int BytesResp, bool FS) {
  TRespostaBematech r;
  // Byte at 1-based position p, 0 when the reply does not hold it.
  auto byte = [&](std::size_t p) { return p >= 1 && p <= R.size() ? static_cast<int>(B(R[p - 1])) : 0; };
  int st3Baixo = 0, st3Alto = 0;
  if (BytesResp >= 0) {
    const std::size_t k = static_cast<std::size_t>(BytesResp);
    r.Dados = R.substr(0, std::min(k, R.size()));
    r.ST1 = byte(k + 1);
    r.ST2 = byte(k + 2);
    if (FS) {
      st3Baixo = byte(k + 3);
      st3Alto = byte(k + 4);
    }
  } else {
    r.ST1 = byte(1);
    r.ST2 = byte(2);
    const std::size_t inicio = FS ? 4 : 2;  // data from byte 5 (FS) or 3 (ESC)
    if (FS) {
      st3Baixo = byte(3);
      st3Alto = byte(4);
    }
    if (R.size() > inicio + 1) r.Dados = R.substr(inicio, R.size() - inicio - 1);
  }
  if (FS) r.ST3 = st3Alto * 256 + st3Baixo;
  return r;
}

std::string TextoStatus(int Indice) {
  return Indice >= 0 && Indice < kNumTextos ? kTextos[Indice] : "";
}

std::string ErrosDoStatus(int ST1, int ST2, int ST3, bool FS, bool ComandoStatus) {
  std::string e;
  // The extended code only names what the bits say: bits without a code the
  // table knows are still an error, told by the bits' own texts.
  if (FS && ST3 >= 1 && ST3 <= 218 && ST1 + ST2 != 0) return TextoStatus(16 + ST3) + "\r\n";
  for (int i = 0; i < 8; ++i) {
    if ((ST1 >> i & 1) && i != 6 && !(i == 1 && ComandoStatus)) e += TextoStatus(i) + "\r\n";
    if (ST2 >> i & 1) e += TextoStatus(8 + i) + "\r\n";
  }
  return e;
}

long long NumeroDaResposta(const std::string& Digitos) {
  std::size_t i = 0, f = Digitos.size();
  while (i < f && Digitos[i] == ' ') ++i;
  while (f > i && Digitos[f - 1] == ' ') --f;
  if (i == f) return 0;
  // Wide BCD fields (20 digits) lead with zeros; they count no digits.
  while (i + 1 < f && Digitos[i] == '0') ++i;
  return vuruecf::Inteiro(std::string_view(Digitos).substr(i, f - i));
}

TRegistradorBematech Registrador(int Numero) {
  switch (Numero) {
    case 0: return {15, false};
    case 2: return {33, false};
    case 3: return {9, true};
    case 4: case 5: return {7, true};
    case 6: case 7: return {3, true};
    case 13: return {186, false};
    case 16: case 29: case 70: return {2, false};
    case 17: case 20: case 21: case 28: case 65: case 74: case 75: case 76: case 254: return {1, false};
    case 22: case 30: case 66: case 77: case 78: case 79: case 80: case 81: case 82: return {7, true};
    case 23: case 26: case 64: case 72: return {6, true};
    case 24: case 73: return {18, true};
    case 25: return {171, true};
    case 27: case 31: case 41: case 54: case 55: case 56: case 67: case 253: return {3, true};
    case 32: return {1925, false};
    case 33: return {1550, false};
    case 34: return {600, false};
    case 40: case 42: case 43: case 44: case 58: return {20, false};
    case 47: return {60, true};
    case 48: case 51: return {570, false};
    case 49: return {620, false};
    case 50: return {780, false};
    case 60: return {42, false};
    case 61: return {6, false};
    case 62: case 63: return {10, false};
    case 68: return {9, true};
    default: return {2, true};
  }
}

}  // namespace bematech
