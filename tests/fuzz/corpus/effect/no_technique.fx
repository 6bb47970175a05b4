// nothing here

