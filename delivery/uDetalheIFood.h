#pragma once
// The records of one marketplace order (the order-detail answer). A record owns
// its nested records and the elements of its arrays.

#include <memory>
#include <string>
#include <vector>

class TSubItemsClass {
 public:
  double addition = 0;
  double discount = 0;
  std::string externalCode;  // the merchant's own code of the option
  std::string name;
  double price = 0;
  double quantity = 0;
  double totalPrice = 0;

  std::string ToJsonString() const;
  static std::unique_ptr<TSubItemsClass> FromJsonString(const std::string& AJsonString);
};

class TItemsClass {
 public:
  double addition = 0;
  double discount = 0;
  std::string externalCode;  // the merchant's own product code
  std::string name;
  double price = 0;          // unit price
  double quantity = 0;
  std::vector<TSubItemsClass> subItems;
  double subItemsPrice = 0;  // price of the line's options
  double totalPrice = 0;     // line total

  std::string ToJsonString() const;
  static std::unique_ptr<TItemsClass> FromJsonString(const std::string& AJsonString);
};

class TCustomerClass {
 public:
  std::string email, id, name, phone;

  std::string ToJsonString() const;
  static std::unique_ptr<TCustomerClass> FromJsonString(const std::string& AJsonString);
};

class TPaymentsClass {
 public:
  std::string code;  // looked up as a payment-form number
  std::string name;
  bool prepaid = false;
  double value = 0;

  std::string ToJsonString() const;
  static std::unique_ptr<TPaymentsClass> FromJsonString(const std::string& AJsonString);
};

class TCoordinatesClass {
 public:
  double latitude = 0, longitude = 0;

  std::string ToJsonString() const;
  static std::unique_ptr<TCoordinatesClass> FromJsonString(const std::string& AJsonString);
};

class TDeliveryAddressClass {
 public:
  std::string city;
  TCoordinatesClass coordinates;
  std::string country, formattedAddress, neighborhood, postalCode, state, streetName, streetNumber;

  std::string ToJsonString() const;
  static std::unique_ptr<TDeliveryAddressClass> FromJsonString(const std::string& AJsonString);
};

class TAddressClass {
 public:
  std::string city, country, formattedAddress, neighborhood, postalCode, state, streetName, streetNumber;

  std::string ToJsonString() const;
  static std::unique_ptr<TAddressClass> FromJsonString(const std::string& AJsonString);
};

class TMerchantClass {
 public:
  TAddressClass address;
  std::string id, name;
  std::vector<std::string> phones;

  std::string ToJsonString() const;
  static std::unique_ptr<TMerchantClass> FromJsonString(const std::string& AJsonString);
};

class TDetClass {
 public:
  std::string createdAt;
  TCustomerClass customer;
  TDeliveryAddressClass deliveryAddress;
  std::string deliveryDateTime;
  double deliveryFee = 0;
  std::string id;
  std::vector<TItemsClass> items;
  TMerchantClass merchant;
  std::vector<TPaymentsClass> payments;
  std::string reference;
  std::string shortReference;  // a short order number
  double subTotal = 0;
  double totalPrice = 0;
  std::string type;

  std::string ToJsonString() const;
  // Throws EConvertError "The input value is not a valid Object" for a text that
  // is not a JSON object.
  static std::unique_ptr<TDetClass> FromJsonString(const std::string& AJsonString);
};
