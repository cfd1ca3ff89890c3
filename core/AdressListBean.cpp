#include "AdressListBean.h"

MORVALINE_RECORD_IMPL(AdressListBean, BaseBean, ADRESSLISTBEAN_FIELDS)
