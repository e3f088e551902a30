// The DataRegis protocol's pure bytes and tables.

#include "VURuECFDataRegisProtocolo.h"

#include "VURuECFClass.h"

#include <array>
#include <cmath>
#include <map>

#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace dataregis {

int ProximaSequencia(int Seq) { return Seq + 1 > 250 ? 1 : Seq + 1; }

AnsiString Quadro(int Seq, const AnsiString& Comando) {
  if (Comando.empty()) return "";
  AnsiString q;
  q += static_cast<char>(kInicio);
  q += static_cast<char>(Seq);
  q += Comando[0];
  q += static_cast<char>(Comando.size() - 1);
  q += Comando.substr(1);
  unsigned soma = 0;
  for (std::size_t i = 2; i < q.size(); ++i) soma += static_cast<unsigned char>(q[i]);
  q += static_cast<char>(soma % 256);
  return q;
}

Blocos LeBlocos(const AnsiString& Resposta) {
  Blocos b;
  std::size_t p = 0;
  for (;;) {
    const std::size_t ini = Resposta.find(static_cast<char>(kInicio), p);
    if (ini == std::string::npos) return b;
    // FE, sequence, command, the data's length, the data, one byte, then CR,
    // or SUB and CR on the last block. The length says where the data end:
    // a byte 0D or 1A after them is no end of the data.
    const std::size_t dados = ini + 4;
    if (dados > Resposta.size()) return b;
    const std::size_t fim = dados + static_cast<unsigned char>(Resposta[ini + 3]);
    const std::size_t depois = fim + 1;
    if (depois >= Resposta.size()) return b;
    b.Dados += Resposta.substr(dados, fim - dados);
    if (Resposta[depois] == kCR) {
      p = depois + 1;
      continue;
    }
    if (Resposta[depois] == kSUB && depois + 1 < Resposta.size() && Resposta[depois + 1] == kCR) {
      b.Inteiro = depois + 2 == Resposta.size();
      b.Invalido = !b.Inteiro;
      return b;
    }
    if (Resposta[depois] != kSUB) b.Invalido = true;
    return b;
  }
}

AnsiString DadosResposta(const AnsiString& Resposta) { return LeBlocos(Resposta).Dados; }

bool RespostaCompleta(const AnsiString& Resposta) {
  if (Resposta.size() < 2 || Resposta.back() != kCR) return false;
  if (Resposta.size() == 2) return Resposta[0] != kDados && Resposta[0] != kACK;
  const Blocos b = LeBlocos(Resposta);
  return b.Inteiro || b.Invalido;
}

Juizo JulgaResposta(const AnsiString& Resposta, char Codigo) {
  Juizo j;
  if (Resposta.size() < 2) return j;
  switch (Resposta[0]) {
    case kEOT:
      break;
    case kACK: {
      const Blocos b = LeBlocos(Resposta);
      j.Dados = b.Dados;
      j.Codigo = !b.Inteiro ? kCodigoInvalida : j.Dados.size() < 6 ? kCodigoSemStatus : j.Dados[5];
      break;
    }
    case kDados: {
      const Blocos b = LeBlocos(Resposta);
      j.Dados = b.Dados;
      if (!b.Inteiro || Resposta.size() < 5 || Resposta[4] != Codigo) j.Codigo = kCodigoInvalida;
      break;
    }
    default:
      // A reply that is none of the three is no answer to the command: taking
      // it as "done" would report success for what the printer never said.
      j.Codigo = kCodigoInvalida;
  }
  return j;
}

std::string MensagemRetorno(char Codigo) {
  static const std::map<char, const char*> kTextos{
      {kCodigoInvalida, "Resposta do ECF inválida"},
      {kCodigoSemStatus, "Não foi possivel detectar o Erro"},
      {'A', "Memoria Fiscal Trocada"},
      {'B', "Buffer de impressão Cheia"},
      {'C', "Comando Não Executado"},
      {'D', "Desconto Acima do Permitido"},
      {'E', "EPROM Fiscal Desconectada"},
      {'F', "ERRO FISCAL"},
      {'G', "Sem CNPJ;IE/CCM"},
      {'H', "Quantidade ou´Número de Relatórios Gerenciais Inválido"},
      {'I', "COMANDO INVÁLIDO"},
      {'J', "Venda Sujeita ao ICMS sem Inscrição Estadual programada"},
      {'M', "Memória Fiscal sem Logotipo"},
      {'N', "ESTADO INVÁLIDO"},
      {'P', "FIM DE PAPEL"},
      {'R', "Redução Z Obrigatória"},
      {'S', "Venda Sujeita ao ISSQN sem Inscrição Municipal Programada"},
      {'T', "Indice do Tributo Inválido"},
      {'U', "Unidade de Medida Inválida"},
      {'V', "Valor Total do Item Acima do Permitido"},
      {'W', "Falta Senha para Permitir Gravação da Senha do Primeiro Usuário"},
      {'X', "Leitura X Obrigatória para abertura do Caixa"},
      {'Y', "Tentativa de Redução Z com Data/Hora anterior a última redução Gravada"},
      {'Z', "Redução Z Realizada"},
      {'a', "Sem Número de Fabricação"},
      {'b', "Item de Cancelamento não encontrado"},
      {'c', "Cancelamento Acima do Limite"},
      {'d', "Data Inválida"},
      {'e', "Versão Incorreta do Software Básico"},
      {'f', "Sem Cliche"},
      {'g', "Quantidade ou Número de Comprovante Inválido"},
      {'h', "Esgotado Número de Vias para o Vinculado"},
      {'i', "DADOS DO COMANDO INVÁLIDO"},
      {'n', "Número de Finalizadora Inválido"},
      {'p', "Falha na Impressora"},
      {'s', "Desconto em Subtotal com Venda Sujeita ao ICMS/ISSQN não Permitido"},
      {'t', "Palavra TOTAL e/ou suas variantes encontrada"},
      {'v', "Cancelamento do Cupom Totalizado em Zero"},
      {'y', "Tentativa de Ajusta Relógio com Data/Hora anterior a última redução Gravada"},
      {'z', "Esgotamento da Capacidade de Gravação de dados na MF"}};
  if (Codigo == kCodigoSemErro) return "";
  const auto it = kTextos.find(Codigo);
  if (it != kTextos.end()) return it->second;
  return std::string("Erro Código (") + Codigo + ")";
}

Geracao GeracaoDaVersao(const std::string& Versao) {
  const std::string fim = Versao.size() >= 2 ? Versao.substr(Versao.size() - 2) : "";
  if (fim == "03") return Geracao::G03;
  if (fim == "04") return Geracao::G04;
  if (fim == "05" || fim == "06") return Geracao::G0506;
  return Geracao::Antiga;
}

const Leitura& LeituraDe(Campo C, Geracao G) {
  // One row per reading, the columns in the order of Geracao: 03, 04, 05/06, older.
  using Linha = std::array<Leitura, 4>;
  static const std::map<Campo, Linha> kTabela{
      {Campo::NumCupom, {{{"d", 16, 6}, {"d", 16, 6}, {"d", 15, 6}, {"d", 15, 6}}}},
      {Campo::NumECF, {{{"PS", 7, 3}, {"PA", 7, 3}, {"l", 15, 3}, {"l", 15, 3}}}},
      {Campo::NumSerie, {{{"PS", 14, 6}, {"PA", 14, 6}, {"l", 32, 7}, {"l", 32, 7}}}},
      {Campo::NumCRO, {{{"", 0, 0}, {"o", 1, 3}, {"o", 1, 3}, {"", 0, 0}}}},
      {Campo::NumCCF, {{{"", 0, 0}, {"o", 8, 6}, {"o", 8, 6}, {"", 0, 0}}}},
      {Campo::NumCRZ, {{{"gSN", 88, 6}, {"gSN", 88, 6}, {"o", 4, 4}, {"o", 4, 4}}}},
      {Campo::NumCOOInicial, {{{"gSN", 94, 6}, {"gSN", 94, 6}, {"o", 38, 6}, {"o", 38, 6}}}},
      {Campo::GrandeTotal, {{{"gSN", 118, 16}, {"gSN", 118, 16}, {"d", 21, 16}, {"d", 21, 16}}}},
      {Campo::VendaBruta, {{{"gSN", 150, 14}, {"gSN", 150, 14}, {"V", 33, 16}, {"V", 33, 16}}}},
      {Campo::TotalCancelamentos,
       {{{"gSN", 164, 14}, {"gSN", 164, 14}, {"V", 49, 14, 91}, {"V", 49, 14, 91}}}},
      {Campo::TotalDescontos, {{{"gSN", 192, 14}, {"gSN", 192, 14}, {"V", 77, 14, 119}, {"V", 77, 14, 119}}}},
      {Campo::TotalAcrescimos,
       {{{"gSN", 178, 14}, {"gSN", 178, 14}, {"V", 63, 14, 105}, {"V", 63, 14, 105}}}},
      {Campo::CNPJ, {{{"PS", 141, 20}, {"PA", 141, 20}, {"l", 195, 20}, {"l", 195, 20}}}},
      {Campo::IE, {{{"PS", 161, 20}, {"PA", 161, 20}, {"l", 214, 20}, {"l", 214, 20}}}},
      {Campo::HorarioVerao, {{{"d", 15, 1}, {"d", 15, 1}, {"d", 9, 1}, {"d", 9, 1}}}},
      {Campo::Operador, {{{"gSN", 8, 6}, {"gSN", 8, 6}, {"l", 22, 10}, {"l", 22, 10}}}}};
  return kTabela.at(C)[static_cast<std::size_t>(G)];
}

AnsiString Trecho(const AnsiString& Texto, int Posicao, int Tamanho) {
  if (Posicao < 1 || Tamanho <= 0 || static_cast<std::size_t>(Posicao) > Texto.size()) return "";
  return Texto.substr(static_cast<std::size_t>(Posicao - 1), static_cast<std::size_t>(Tamanho));
}

double Valor(const AnsiString& Digitos) {
  const std::string t = Trim(Digitos);
  return t.empty() ? 0 : vuruecf::Decimal(t, 2);
}

const std::vector<std::string>& BancosPadrao() {
  static const std::vector<std::string> kBancos = [] {
    static const char* const kLinhas[][2] = {
        {"001", "02750412070010001325"}, {"003", "01650400060009001121"}, {"004", "02650500070009001122"},
        {"006", "02650500070009001122"}, {"008", "01750500070010001230"}, {"022", "00760300050008001123"},
        {"027", "01650401060008001026"}, {"028", "02650500070010001222"}, {"029", "01750500090011001424"},
        {"031", "02650500070009001122"}, {"033", "01690500080010001237"}, {"034", "01650400060008001021"},
        {"037", "01650400060009001121"}, {"038", "02750610080011001425"}, {"039", "01650410060008001021"},
        {"041", "02760500080011001331"}, {"048", "01740300060009001120"}, {"070", "01650400060009001121"},
        {"104", "01750410060009001537"}, {"106", "01780500080010001227"}, {"150", "02650500070009001122"},
        {"151", "01750400070009001219"}, {"152", "01650400060009001121"}, {"153", "01650500070009001122"},
        {"168", "01650400070009001125"}, {"207", "01730400070010001227"}, {"215", "01730400060009001136"},
        {"219", "01650400070009001125"}, {"220", "01650400060009001121"}, {"230", "01700400060009001228"},
        {"231", "01740400060009001229"}, {"237", "03720600090012001534"}, {"244", "01650500070009001223"},
        {"254", "01650400070010001325"}, {"275", "01720500070009001232"}, {"282", "01650400060009001121"},
        {"291", "02720400070009001222"}, {"294", "01650400070009001125"}, {"302", "01650400060009001121"},
        {"320", "02650500070009001122"}, {"334", "01750400070009001128"}, {"341", "02800512070010001334"},
        {"344", "01650400070009001125"}, {"346", "01760400070009001231"}, {"347", "00710400070010001326"},
        {"353", "01750300050008001132"}, {"366", "02650502080010001223"}, {"369", "01650500070009001122"},
        {"370", "01650400060009001121"}, {"372", "01750400070010001323"}, {"376", "01650400070009001125"},
        {"388", "02650500070010001222"}, {"389", "01650500070009001223"}, {"392", "02760600090011001338"},
        {"394", "00740300050008001223"}, {"399", "02750510080011001425"}, {"409", "02700500080011001334"},
        {"415", "02730502080211021323"}, {"420", "01650400070009001125"}, {"422", "01750400060009001226"},
        {"424", "01750500070009001222"}, {"434", "01650400060009001121"}, {"453", "01650400060009001128"},
        {"466", "01650400060009001126"}, {"472", "02650500070010001222"}, {"473", "01650400060009001121"},
        {"477", "02760600080011001325"}, {"479", "00750400070009001225"}, {"480", "02650500070009001125"},
        {"487", "02650500070009001122"}, {"493", "01650500070009001122"}, {"494", "01650400070009001121"},
        {"495", "01650400070009001121"}, {"498", "01650400060008001021"}, {"602", "02650500070009001125"},
        {"605", "01650400060008001124"}, {"606", "01650500070009001122"}, {"611", "01650400070009001125"},
        {"642", "01740500080011001338"}, {"748", "02750410070010001325"}, {"999", "02750400060009001232"},
        {"756", "02700509080011001435"}, {"356", "02670512080511051445"}};
    std::vector<std::string> r;
    for (const auto& l : kLinhas) r.push_back(std::string(l[0]) + CompletarDireita(std::string("BANCO ") + l[0], 24) + l[1]);
    return r;
  }();
  return kBancos;
}

}  // namespace dataregis
