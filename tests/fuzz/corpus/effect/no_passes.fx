technique Empty
